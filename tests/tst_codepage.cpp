#include "codepage/CodePage.h"
#include "codepage/CodePageTables.h"

#include <QTest>

using codepage::CodePage;
using codepage::DecodeBytes;
using codepage::EncodeText;

// The one decoder of the tables' and the settings file's code pages, its table compiled in.
class TestCodePage : public QObject {
    Q_OBJECT

private slots:
    // Letters each code page holds where the standard puts them, the bytes it leaves out (U+FFFD)
    // and those ICU passes through as the control character of the same number.
    void decodesByTheCodePage_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1251") << 1251 << QByteArray("\xcf\xb3\xf1\xed\xff \xa5\xb2\x88\x98")
                              << QString::fromUtf16(u"Пісня ҐІ€\u0098");
        QTest::newRow("866") << 866 << QByteArray("\x8f\xa5\xe1\xad\xef \xf1\xb0")
                             << QString::fromUtf16(u"Песня ё░");
        QTest::newRow("1252") << 1252 << QByteArray("\xc7\x61 d\xe9j\xe0 \x80\x81")
                              << QString::fromUtf16(u"Ça déjà €\u0081");
        QTest::newRow("437: IBM's order of the control characters")
            << 437 << QByteArray("\x1a\x1c\x7f\xe1") << QString::fromUtf16(u"\u001c\u007f\u001aß");
        QTest::newRow("1253") << 1253 << QByteArray("\xc1\xe8\xaa\xd2")
                              << QString::fromUtf16(u"Αθ\u00aa\ufffd");
        QTest::newRow("869") << 869 << QByteArray("\x80\x86") << QString::fromUtf16(u"\ufffdΆ");
    }
    void decodesByTheCodePage() {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeBytes(CodePage(codePage), bytes), text);
    }

    // A table without a code page, or naming one that is not one byte a character, reads as the
    // suite's own Windows-1251.
    void unknownCodePagesReadAsTheSuites() {
        for (const int codePage : {0, -1, 936, 874, 65001, 1259, 438})
            QCOMPARE(&CodePage(codePage), &CodePage(1251));
        QVERIFY(&CodePage(866) != &CodePage(1251));
    }

    // Every code page a table may name is in the table, once, in ascending order; the lookup finds
    // each.
    void everyKnownCodePageIsFound() {
        const auto pages = codepage::KnownCodePages();
        QCOMPARE(pages.size(), size_t(24));
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                QVERIFY(pages[i - 1].number < pages[i].number);
            QCOMPARE(&CodePage(pages[i].number), &pages[i].characters);
        }
    }

    // Text written back in a code page: what it lacks becomes one '?' per character, a character
    // beyond the Basic Multilingual Plane included.
    void encodesWithAQuestionMarkForWhatIsMissing_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Ukrainian in 1251")
            << 1251 << QStringLiteral("Ґанок їжака €")
            << QByteArray("\xa5\xe0\xed\xee\xea \xbf\xe6\xe0\xea\xe0 \x88");
        QTest::newRow("CJK and a radio in 1251")
            << 1251 << QString::fromUtf16(u"a日\U0001F4FBb") << QByteArray("a??b");
        QTest::newRow("a lone surrogate")
            << 1251 << QString::fromUtf16(u"a\xd83d") << QByteArray("a?");
        QTest::newRow("Cyrillic in 1252")
            << 1252 << QStringLiteral("Ça Ж") << QByteArray("\xc7\x61 ?");
        QTest::newRow("box drawing in 866")
            << 866 << QStringLiteral("░ё") << QByteArray("\xb0\xf1");
    }
    void encodesWithAQuestionMarkForWhatIsMissing() {
        QFETCH(int, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeText(CodePage(codePage), text), bytes);
    }

    // Every byte a code page gives a character of its own comes back as that byte.
    void everyCharacterEncodesToItsByte() {
        for (const codepage::KnownCodePage &page : codepage::KnownCodePages()) {
            for (int byte = 0; byte < 256; ++byte) {
                const char16_t c = page.characters[byte];
                if (c == 0xfffd)
                    continue;
                const QByteArray back = EncodeText(page.characters, QString(QChar(c)));
                if (back != QByteArray(1, char(byte)) && page.characters[uchar(back.at(0))] != c)
                    QFAIL(qPrintable(
                        QStringLiteral("code page %1, byte %2").arg(page.number).arg(byte)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
