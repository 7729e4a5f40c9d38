/*
 * Sets the application-wide locale, Qt translations, font table, default font and optional window
 * icon in one pass. A translator pointer kept across calls makes the translation step happen once,
 * while the other settings are applied again on each call.
 */
#include "platform/desktop/appearance.h"

#include "platform/desktop/fonts.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::desktop {

namespace {

bool loadQtTranslations(const QLocale& locale)
{
    // Set only after a successful load, so a failed attempt is tried again on the next call, and a
    // repeated set-up never stacks a second translator.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace

bool setUpApplication(const QIcon& icon, double pointSize)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    const bool translated = loadQtTranslations(chinese);
    installFontTable();
    QFont font(QString::fromUtf16(SansFace));
    font.setPointSizeF(pointSize);
    QApplication::setFont(font);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    return translated;
}

}  // namespace platform::desktop
