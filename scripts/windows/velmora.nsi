; The setup program: installs the folder of the zip (SOURCE, less its settings file) into
; Program Files, adds a Start-menu entry and registers the uninstaller with Windows' list of
; programs. Each user's settings stay in %APPDATA%\Velmora, which neither touches. /S installs and
; uninstalls silently. Made by scripts/windows.sh:
;   makensis -DVERSION=0.1 -DSOURCE=<folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> velmora.nsi
; FILES lists the installed files (relative to SOURCE), one !insertmacro VelmoraFile line each.

; A 64-bit setup program: Wine here, like Windows on ARM, may have no 32-bit side.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Velmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; the user's Windows language picks another.
!insertmacro MUI_LANGUAGE "Ukrainian"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows 10 or later." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

!macro VelmoraFile DIR NAME
  SetOutPath "$INSTDIR\${DIR}"
  File "${SOURCE}\${DIR}\${NAME}"
!macroend

!macro VelmoraRemove DIR NAME
  Delete "$INSTDIR\${DIR}\${NAME}"
!macroend

Section "Velmora"
  SetShellVarContext all
  !define VelmoraEntry "!insertmacro VelmoraFile"
  !include "${FILES}"
  !undef VelmoraEntry
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\velmora.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Removes what the setup installed, file by file, and the folders it made once empty: a file the
; user put there stays, and so do the users' settings in %APPDATA%\Velmora.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !define VelmoraEntry "!insertmacro VelmoraRemove"
  !include "${FILES}"
  !undef VelmoraEntry
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\demo"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
