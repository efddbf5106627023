; The setup program: installs the folder of the zip (SOURCE, less its settings file) into
; Program Files, adds a Start-menu entry, registers the uninstaller with Windows' list of programs
; and, unless declined, a daily task that runs the quota archive's catch-up for the user logged on.
; Each user's settings stay in %APPDATA%\Velmora, which neither the setup nor the uninstaller
; touches. Made by scripts/windows/make-setup.sh:
;   makensis -DVERSION=0.1 -DSOURCE=<folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> velmora.nsi
; FILES lists the installed files (relative to SOURCE), one ${VelmoraEntry} "DIR" "NAME" line each,
; then the folders they make, one ${VelmoraFolder} "DIR" line each, the deepest first.
;
; Silent use, for an administrator's scripts:
;   velmora-<version>-setup.exe /S [/TASKHOUR=hh:mm | /NOTASK] [/D=C:\folder]
;   "C:\Program Files\Velmora\uninstall.exe" /S _?=C:\Program Files\Velmora   (waits until done)
; Exit status: 0 done; 2 cancelled or refused (Windows before 10, a running Velmora in silent
; mode, a bad /TASKHOUR); 3 the older version's uninstaller failed; 4 the daily task could not
; be registered (the programs are installed).

; A 64-bit setup program: Wine here, like Windows on ARM, may have no 32-bit side.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Velmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; At the top of Task Scheduler's library: a folder of its own would stay behind, empty, since
; schtasks.exe cannot remove one.
!define TASK "Velmora archive"
!define DEFAULT_TASK_HOUR "06:00"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "The ${PRODUCT} developers"

Var TaskHour
Var TaskHourField

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
Page custom TaskHourPage TaskHourLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; the user's Windows language picks another.
!insertmacro MUI_LANGUAGE "Ukrainian"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString NeedsWindows10 ${LANG_UKRAINIAN} "${PRODUCT} потребує 64-розрядної Windows 10 або новішої."
LangString NeedsWindows10 ${LANG_RUSSIAN} "${PRODUCT} требует 64-разрядную Windows 10 или новее."
LangString NeedsWindows10 ${LANG_ENGLISH} "${PRODUCT} needs 64-bit Windows 10 or later."
LangString CloseVelmora ${LANG_UKRAINIAN} "Працює $R9. Закрийте ${PRODUCT} і натисніть «Повтор»."
LangString CloseVelmora ${LANG_RUSSIAN} "Работает $R9. Закройте ${PRODUCT} и нажмите «Повтор»."
LangString CloseVelmora ${LANG_ENGLISH} "$R9 is running. Close ${PRODUCT} and press Retry."
LangString PreviousFailed ${LANG_UKRAINIAN} "Не вдалося видалити попередню версію з $R9."
LangString PreviousFailed ${LANG_RUSSIAN} "Не удалось удалить предыдущую версию из $R9."
LangString PreviousFailed ${LANG_ENGLISH} "The previous version in $R9 could not be removed."
LangString TaskSection ${LANG_UKRAINIAN} "Щоденний архів квоти"
LangString TaskSection ${LANG_RUSSIAN} "Ежедневный архив квоты"
LangString TaskSection ${LANG_ENGLISH} "Daily quota archive"
LangString TaskTitle ${LANG_UKRAINIAN} "Щоденний архів квоти"
LangString TaskTitle ${LANG_RUSSIAN} "Ежедневный архив квоты"
LangString TaskTitle ${LANG_ENGLISH} "Daily quota archive"
LangString TaskText ${LANG_UKRAINIAN} "Щодня о цій годині (і після входу в систему) ${PRODUCT} доповнює архів у теці, заданій у налаштуваннях користувача, що працює за комп'ютером. Час (гг:хх):"
LangString TaskText ${LANG_RUSSIAN} "Ежедневно в этот час (и после входа в систему) ${PRODUCT} пополняет архив в папке, заданной в настройках пользователя, работающего за компьютером. Время (чч:мм):"
LangString TaskText ${LANG_ENGLISH} "Every day at this time (and after signing in) ${PRODUCT} brings the archive up to date in the folder set in the settings of the user signed in. Time (hh:mm):"
LangString TaskBadHour ${LANG_UKRAINIAN} "Час записують як гг:хх, від 00:00 до 23:59."
LangString TaskBadHour ${LANG_RUSSIAN} "Время записывается как чч:мм, от 00:00 до 23:59."
LangString TaskBadHour ${LANG_ENGLISH} "Write the time as hh:mm, from 00:00 to 23:59."
LangString TaskFailed ${LANG_UKRAINIAN} "Не вдалося зареєструвати щоденне завдання «${TASK}» у Планувальнику завдань."
LangString TaskFailed ${LANG_RUSSIAN} "Не удалось зарегистрировать ежедневное задание «${TASK}» в Планировщике заданий."
LangString TaskFailed ${LANG_ENGLISH} "The daily task “${TASK}” could not be registered with Task Scheduler."

; The programs whose running copy holds the installed files.
!macro VelmoraRunningFunction UN
; Pushes the name of a running Velmora program, or "" when none runs.
Function ${UN}VelmoraRunning
  Push $R9
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $R9 ""
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r0'
  ${If} $0 != -1
    ; PROCESSENTRY32W: its size first; the program's name at byte 44, 260 characters.
    System::Alloc 568
    Pop $1
    System::Call '*$1(i 568)'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
      IntPtrOp $3 $1 + 44
      System::Call '*$3(&w260 .r3)'
      ; LogicLib's == ignores letter case, as Windows' names do.
      ${If} $3 == "velmora.exe"
      ${OrIf} $3 == "velmora-report.exe"
      ${OrIf} $3 == "velmora-sql.exe"
        StrCpy $R9 $3
        ${Break}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Exch $R9
FunctionEnd

; Asks for every running Velmora program to be closed, again until none runs; cancelled (or
; silent, where nobody can close it) the setup stops with exit status 2.
Function ${UN}WaitForVelmoraClosed
  Push $R9
  ${Do}
    Call ${UN}VelmoraRunning
    Pop $R9
    ${If} $R9 == ""
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseVelmora)" /SD IDCANCEL IDRETRY +3
    SetErrorLevel 2
    Quit
  ${Loop}
  Pop $R9
FunctionEnd
!macroend
!insertmacro VelmoraRunningFunction ""
!insertmacro VelmoraRunningFunction "un."

; Whether the text is a time of day hh:mm, 00:00 to 23:59; sets the error flag when not. A part
; is a number when it reads back as the same two digits.
Function CheckTaskHour
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  StrCpy $1 $0 2
  StrCpy $2 $0 "" 3
  IntOp $1 $1 + 0
  IntOp $2 $2 + 0
  IntFmt $3 "%02d:" $1
  IntFmt $3 "$3%02d" $2
  ${If} $3 S!= $0
  ${OrIf} $1 < 0
  ${OrIf} $1 > 23
  ${OrIf} $2 < 0
  ${OrIf} $2 > 59
    SetErrors
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

!macro VelmoraFile DIR NAME
  SetOutPath "$INSTDIR\${DIR}"
  File "${SOURCE}\${DIR}\${NAME}"
!macroend

!macro VelmoraRemove DIR NAME
  Delete "$INSTDIR\${DIR}\${NAME}"
!macroend

!macro VelmoraRemoveFolder DIR
  RMDir "$INSTDIR\${DIR}"
!macroend

!macro VelmoraNothing DIR
!macroend

; An installed version is removed first by its own uninstaller, silently, from a copy outside its
; folder (_?= makes it run there and wait): a file the new version no longer has goes with it,
; and so do its Start-menu entry, registration and task. Users' settings are not its to remove.
Function RemovePrevious
  ReadRegStr $R9 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R9 == ""
  ${OrIfNot} ${FileExists} "$R9\uninstall.exe"
    Return
  ${EndIf}
  DetailPrint "$R9\uninstall.exe /S"
  InitPluginsDir
  CopyFiles /SILENT "$R9\uninstall.exe" "$PLUGINSDIR\previous-uninstall.exe"
  ClearErrors
  ExecWait '"$PLUGINSDIR\previous-uninstall.exe" /S _?=$R9' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    MessageBox MB_ICONSTOP "$(PreviousFailed)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  Delete "$PLUGINSDIR\previous-uninstall.exe"
FunctionEnd

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetShellVarContext all
  Call WaitForVelmoraClosed
  Call RemovePrevious
  !define VelmoraEntry "!insertmacro VelmoraFile"
  !define VelmoraFolder "!insertmacro VelmoraNothing"
  !include "${FILES}"
  !undef VelmoraEntry
  !undef VelmoraFolder
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\velmora.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; Started plainly, the uninstaller copies itself elsewhere, starts the copy and returns at once.
  ; Run in place (_?=) it returns when it is done, but cannot remove its own file, which it holds
  ; open: the command shell waits for it and then removes that file and the folder, if empty.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$SYSDIR\cmd.exe" /d /c start "" /wait "$INSTDIR\uninstall.exe" /S _?=$INSTDIR&& del "$INSTDIR\uninstall.exe" && rmdir "$INSTDIR"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "ArchiveTask" "off"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The daily catch-up of the quota archive, run as whoever is signed in (the Interactive group,
; S-1-5-4), so that it reads that user's settings file and archive folder; at the hour chosen,
; after signing in, and late when the computer was off at the hour. schtasks.exe registers it
; from Task Scheduler's XML, which says all of that where its options cannot.
Section "$(TaskSection)" SecTask
  ${WordReplace} "$INSTDIR" "&" "&amp;" "+" $1
  ; Kept beside the programs, for an administrator to read or to register again by hand.
  FileOpen $0 "$INSTDIR\archive-task.xml" w
  FileWriteWord $0 0xFEFF
  FileWriteUTF16LE $0 '<?xml version="1.0" encoding="UTF-16"?>$\r$\n'
  FileWriteUTF16LE $0 '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n'
  FileWriteUTF16LE $0 '<RegistrationInfo><Description>${PRODUCT}: the quota archive brought up to date for the user signed in (velmora-report --catch-up).</Description></RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $0 '<Triggers>$\r$\n'
  FileWriteUTF16LE $0 '<CalendarTrigger><StartBoundary>2020-01-01T$TaskHour:00</StartBoundary><Enabled>true</Enabled><ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay></CalendarTrigger>$\r$\n'
  FileWriteUTF16LE $0 '<LogonTrigger><Enabled>true</Enabled><Delay>PT5M</Delay></LogonTrigger>$\r$\n'
  FileWriteUTF16LE $0 '</Triggers>$\r$\n'
  FileWriteUTF16LE $0 '<Principals><Principal id="Author"><GroupId>S-1-5-4</GroupId><RunLevel>LeastPrivilege</RunLevel></Principal></Principals>$\r$\n'
  FileWriteUTF16LE $0 '<Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy><DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries><StopIfGoingOnBatteries>false</StopIfGoingOnBatteries><StartWhenAvailable>true</StartWhenAvailable><ExecutionTimeLimit>PT4H</ExecutionTimeLimit><Enabled>true</Enabled></Settings>$\r$\n'
  FileWriteUTF16LE $0 '<Actions Context="Author"><Exec><Command>$1\velmora-report.exe</Command><Arguments>--catch-up</Arguments><WorkingDirectory>$1</WorkingDirectory></Exec></Actions>$\r$\n'
  FileWriteUTF16LE $0 '</Task>$\r$\n'
  FileClose $0
  nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Create /TN "${TASK}" /XML "$INSTDIR\archive-task.xml" /F'
  Pop $0
  ${If} $0 != 0
    DetailPrint "schtasks.exe: $0"
    MessageBox MB_ICONEXCLAMATION "$(TaskFailed)" /SD IDOK
    SetErrorLevel 4
  ${Else}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "ArchiveTask" "$TaskHour"
  ${EndIf}
SectionEnd

; Removes what the setup installed, file by file, then the folders those files made, once empty:
; a file the user put there stays, and so do the users' settings in %APPDATA%\Velmora.
Section "Uninstall"
  SetShellVarContext all
  nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK}" /F'
  Pop $0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !define VelmoraEntry "!insertmacro VelmoraRemove"
  !define VelmoraFolder "!insertmacro VelmoraRemoveFolder"
  !include "${FILES}"
  !undef VelmoraEntry
  !undef VelmoraFolder
  Delete "$INSTDIR\archive-task.xml"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; After the sections: they name them.
Function .onInit
  ${IfNot} ${RunningX64}
  ${OrIfNot} ${AtLeastBuild} 10240
    MessageBox MB_ICONSTOP "$(NeedsWindows10)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  SetRegView 64
  ; The hour of the daily task: the option's, else the one an earlier install registered, else
  ; the default; "off" where it was declined.
  ReadRegStr $TaskHour HKLM "${UNINSTALL_KEY}" "ArchiveTask"
  ${If} $TaskHour == ""
    StrCpy $TaskHour "${DEFAULT_TASK_HOUR}"
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOTASK" $1
  ${IfNot} ${Errors}
    StrCpy $TaskHour "off"
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/TASKHOUR=" $1
  ${IfNot} ${Errors}
    Push $1
    Call CheckTaskHour
    ${If} ${Errors}
      MessageBox MB_ICONSTOP "/TASKHOUR=$1: $(TaskBadHour)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $TaskHour $1
  ${EndIf}
  ${If} $TaskHour == "off"
    SectionSetFlags ${SecTask} 0
    StrCpy $TaskHour "${DEFAULT_TASK_HOUR}"
  ${EndIf}
  Call WaitForVelmoraClosed
FunctionEnd

Function un.onInit
  SetRegView 64
  Call un.WaitForVelmoraClosed
FunctionEnd

; The daily task's hour, shown only when the task is chosen.
Function TaskHourPage
  ${IfNot} ${SectionIsSelected} ${SecTask}
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(TaskTitle)" ""
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "$(TaskText)"
  Pop $0
  ${NSD_CreateText} 0 40u 40u 12u "$TaskHour"
  Pop $TaskHourField
  nsDialogs::Show
FunctionEnd

Function TaskHourLeave
  ${NSD_GetText} $TaskHourField $0
  Push $0
  Call CheckTaskHour
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION "$(TaskBadHour)"
    Abort
  ${EndIf}
  StrCpy $TaskHour $0
FunctionEnd
