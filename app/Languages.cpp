#include "app/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> &Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QString &InstalledLanguage() {
    static QString language;
    return language;
}

std::unique_ptr<QTranslator> &InstalledQtTexts() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Qt's own texts (a box's buttons, the folder picker) in the window's language: Russian for the
// window's own Russian texts. Debian's qt6-translations-l10n puts them where Qt looks; a build
// for Windows carries them in translations/ beside the program. None for English, Qt's own.
void InstallQtTexts(const QString &language) {
    std::unique_ptr<QTranslator> &translator = InstalledQtTexts();
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (language == QLatin1String("en"))
        return;
    const QString name =
        QStringLiteral("qtbase_%1").arg(language.isEmpty() ? QStringLiteral("ru") : language);
    auto loaded = std::make_unique<QTranslator>();
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))}) {
        if (loaded->load(name, folder)) {
            QCoreApplication::installTranslator(loaded.get());
            translator = std::move(loaded);
            return;
        }
    }
}

} // namespace

QString WindowLanguageFor(const QStringList &uiLanguages) {
    if (uiLanguages.isEmpty())
        return {};
    // Qt writes them with a dash (uk-UA), the environment with an underscore and a character
    // set (uk_UA.UTF-8); QLocale reads both, and "C" or an unknown name as C.
    switch (QLocale(uiLanguages.first()).language()) {
    case QLocale::Ukrainian:
        return QStringLiteral("uk");
    case QLocale::English:
        return QStringLiteral("en");
    default:
        return {};
    }
}

QString InstallWindowLanguage(const QStringList &uiLanguages) {
    std::unique_ptr<QTranslator> &translator = Installed();
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    InstalledLanguage().clear();
    const QString language = WindowLanguageFor(uiLanguages);
    InstallQtTexts(language);
    if (language.isEmpty())
        return {};
    auto loaded = std::make_unique<QTranslator>();
    // The build compiles translations/velmora_<language>.ts into this resource.
    if (!loaded->load(QStringLiteral(":/i18n/velmora_%1.qm").arg(language)))
        return {};
    QCoreApplication::installTranslator(loaded.get());
    translator = std::move(loaded);
    InstalledLanguage() = language;
    return language;
}

QString WindowLanguage() {
    return InstalledLanguage();
}

QString ErrorBoxTitle() {
    return QCoreApplication::translate("Messages", "Error");
}
