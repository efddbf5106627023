#include "app/Languages.h"

#include <QCoreApplication>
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
