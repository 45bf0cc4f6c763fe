// The ZPL label routine: whole jobs built from the layout and the values, the text graphics read back as images,
// refusals, and the job written to the printer port.
#include "TestSupport.h"
#include "ZplImage.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/LabelPrint.h"
#include "common/Paths.h"
#include "platform/PrinterPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The data-driven tests use these structs as table columns, and QTest::addColumn needs them
// registered as metatypes.
Q_DECLARE_METATYPE(LabelValues)
Q_DECLARE_METATYPE(IPMInfo)
Q_DECLARE_METATYPE(LabelStation)

namespace {
const QString kBarcode = QStringLiteral("261212000722021120110123");  // 24 digits
// The trace barcode is digits only, so it passes the digit check that refusals relies on.
const QString kTrace = QStringLiteral("00018591120101234002123456789012007");

// Every element gets its own position, and the overall shift of 5,-3 is applied by Expected::at,
// which must match dx and dy.
IPMInfo layout()
{
    IPMInfo l;
    l.ProductName = {100, 10};
    l.PartGrade = {100, 60};
    l.NetWeight = {400, 200};
    l.MakeDate = {100, 250};
    l.Storage = {100, 300};
    l.IdentNo = {100, 350};
    l.Origin = {400, 300};
    l.LabelNo = {600, 10};
    l.BarcodeSide = {20, 100};
    l.BarcodeTop = {150, 500};
    l.TraceBarcode = {150, 420};
    l.TraceNames = {100, 540};
    l.TotalMove = {5, -3};
    return l;
}

// The expected job, written from the label rules.
struct Expected {
    // The job built so far, in the same order as BuildLabelJob: header, barcodes, ^CI14, the
    // numbered text graphics, then ^PQ.
    QString s;
    // A counter of text graphics. text() increments it before use, so the first graphic is "01".
    int n = 0;
    // These must equal layout().TotalMove. For example, at(20, 100) gives "25,97".
    int dx = 5, dy = -3;
    explicit Expected(const QString &font = QStringLiteral("AAAAA.FNT"))
    {
        // AAAAA.FNT is also the font used when the station's font name is refused in
        // labelFontMustBeAFileName.
        s = QStringLiteral("^XA^LH0,0^PR5^MD5^MM1,Y^MNY^EF^EG^SEE:UHANGUL.DAT^FS^CWQ,E:") + font + QStringLiteral("^FS");
    }
    QString at(int x, int y) const { return QStringLiteral("%1,%2").arg(x + dx).arg(y + dy); }
    void code128(const QString &data)
    {
        // The side barcode is rotated (R) at BarcodeSide; the top one is upright (N) at
        // BarcodeTop, with the same data.
        s += QStringLiteral("^FO") + at(20, 100) + QStringLiteral("^BY2,2,100^BCR,50,Y,N,N^FD") + data + QStringLiteral("^FS");
        s += QStringLiteral("^FO") + at(150, 500) + QStringLiteral("^BY2,2,100^BCN,50,Y,N,N^FD") + data + QStringLiteral("^FS");
    }
    void i2of5(const QString &data)
    {
        // The same two places for 2 of 5, with a wide-to-narrow ratio of 3 in ^BY and rotation B
        // on the side.
        s += QStringLiteral("^FO") + at(20, 100) + QStringLiteral("^BY2,3,100^B2B,50,Y,N,N^FD") + data + QStringLiteral("^FS");
        s += QStringLiteral("^FO") + at(150, 500) + QStringLiteral("^BY2,3,100^B2N,50,Y,N,N^FD") + data + QStringLiteral("^FS");
    }
    void trace(const QString &data)
    {
        // The trace barcode appears only at TraceBarcode, always as 2 of 5 with a bar height of
        // 50.
        s += QStringLiteral("^FO") + at(150, 420) + QStringLiteral("^BY2,3,50^B2N,50,Y,N,N^FD") + data + QStringLiteral("^FS");
    }
    void ci() { s += QStringLiteral("^CI14"); }
    // kind: 's' short 300/40, 'w' wide 500/70, 'n' name 340/50
    void text(const QString &t, char kind, int size, int x, int y, bool doubled = false)
    {
        // Rows are padded to whole bytes. 's' is 300 dots in 40 bytes (37 full bytes, 3 padding),
        // 'w' is 500 in 70 (62 full), and 'n' is 340 in 50 (42 full).
        const int w = kind == 's' ? 300 : kind == 'w' ? 500 : 340;
        const int bpr = kind == 's' ? 40 : kind == 'w' ? 70 : 50;
        // The counter is zero-padded to two digits, so 1 becomes "01".
        const QString nn = QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0'));
        // ~DG takes the name, the total bytes and the bytes per row; for 's' that is 40 * 42 =
        // 1680. The hex comes from TextToGraphicHex with the same arguments as the job.
        s += QStringLiteral("~DG%1,%2,%3,").arg(nn).arg(bpr * 42).arg(bpr)
             + TextToGraphicHex(w, 42, QStringLiteral("굴림체"), size, true, t, bpr);
        // The large weight is recalled at magnification 2,2; everything else at 1,1.
        s += QStringLiteral("^FO") + at(x, y) + QStringLiteral("^XG") + nn
             + (doubled ? QStringLiteral(",2,2^FS") : QStringLiteral(",1,1^FS"));
    }
    QString end(int copies) { return s + QStringLiteral("^PQ%1^FS^XZ").arg(copies); }
};

// A domestic trade label: Gubun 1, DaeGubun 1, a non-zero identification number and one copy.
LabelValues domestic()
{
    LabelValues v;
    v.Barcode = kBarcode;
    v.PartName = QStringLiteral("한우");
    v.ItemName = QStringLiteral("한우등심");
    v.Weight = QStringLiteral("12.37");
    v.WeightSmall = QStringLiteral("12.37");
    v.Origin = QStringLiteral("국내산");
    v.MakeDate = QStringLiteral("20261212");
    v.IceName = QStringLiteral("냉장");
    v.ClassCd = QStringLiteral("002123456789");
    v.LabelNo = QStringLiteral("22-07");
    v.DaeGubun = QStringLiteral("1");
    v.Gubun = QStringLiteral("1");
    v.Copies = 1;
    return v;
}

LabelStation station()
{
    LabelStation st;
    // Line "22" prints. nothingIsWrittenOnLineOne shows that line "1" writes nothing.
    st.WorkLine = QStringLiteral("22");
    return st;
}

// Each name is appended in turn; append returns false once the list is full.
TraceNameList names(const QStringList &list)
{
    TraceNameList t;
    for (const QString &n : list)
        t.append(n);
    return t;
}

// The common middle of a domestic label after the part lines: small and large weight, date, storage, origin.
void weightsDateStorageOrigin(Expected &e, const QString &small, const QString &large, const QString &ice = QStringLiteral("냉장"))
{
    // With NetWeight at 400,200, the small weight sits 10 lower at 400,210 and the doubled large
    // one 50 to the right at 450,200, matching the default WeightShift of 50. The date is printed
    // with slashes.
    e.text(small, 's', 8, 400, 210);
    e.text(large, 's', 18, 450, 200, true);
    e.text(QStringLiteral("2026/12/12"), 's', 20, 100, 250);
    e.text(ice, 's', 18, 100, 300);
    e.text(QStringLiteral("국내산"), 's', 18, 400, 300);
}
}

// m_dir belongs to the test object and stays for the whole class, while init sets it as the
// program folder before each test. Files therefore carry over between tests, which is why some
// tests remove a file before creating it.
class TestLabelPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        SetProgramDir(m_dir.path());
    }
    void cleanupTestCase() { SetProgramDir(QString()); }

    void textGraphicFormat_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerRow");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << 300 << 40 << 20 << QStringLiteral("22-07");
        QTest::newRow("wide") << 500 << 70 << 25 << QStringLiteral("든솔안심한우");
        QTest::newRow("name") << 340 << 50 << 12 << QStringLiteral("(주)새뫼도축장");
        QTest::newRow("empty") << 300 << 40 << 12 << QString();
        QTest::newRow("too long is cut") << 300 << 40 << 20 << QStringLiteral("12345678901234567890123456789");
    }
    void textGraphicFormat()
    {
        QFETCH(int, width);
        QFETCH(int, bytesPerRow);
        QFETCH(int, size);
        QFETCH(QString, text);
        const QString hex = TextToGraphicHex(width, 42, QStringLiteral("굴림체"), size, true, text, bytesPerRow);
        // Two hex characters per byte: 40 bytes * 42 rows gives 3360 characters for the short box.
        QCOMPARE(hex.size(), 2 * bytesPerRow * 42);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch());
        // Bytes past the complete groups of 8 pixels are padding on every row.
        const int full = width / 8;
        for (int y = 0; y < 42; ++y)
            QCOMPARE(hex.mid(2 * (y * bytesPerRow + full), 2 * (bytesPerRow - full)),
                     QString(2 * (bytesPerRow - full), QLatin1Char('0')));
        const QImage img = Zpl::decodeGraphic(hex, bytesPerRow, 42);
        QVERIFY(!img.isNull());
        if (text.isEmpty())
            QCOMPARE(Zpl::inkPixels(img), 0);
        else
            QVERIFY(Zpl::inkPixels(img) > 40);
        // Only the 29-character row is long enough. Ink in the last three complete bytes of some
        // row shows the text reached the edge and was cut there.
        if (text.size() > 20) {
            // Ink reaches the last complete pixel group: the text runs past the box and is cut there.
            bool inkAtRight = false;
            for (int y = 0; y < 42; ++y)
                inkAtRight |= hex.mid(2 * (y * bytesPerRow + full - 3), 6) != QStringLiteral("000000");
            QVERIFY(inkAtRight);
        }
    }

    // The graphics of a job are the texts drawn legibly: each equals a fresh drawing of its text, has ink, and the
    // Hangul syllables are real glyphs (all different, none the missing-glyph box).
    void graphicsCarryTheText()
    {
        LabelStation st = station();
        st.LabelExtra = QStringLiteral("YES");
        LabelValues v = domestic();
        v.TraceNames = names({QStringLiteral("새뫼도축장")});
        const LabelJob job = BuildLabelJob(v, layout(), st);
        QVERIFY(job.ok);
        const Zpl::Job z = Zpl::parse(job.job);
        QVERIFY2(z.ok, qPrintable(z.error));
        // The texts follow the job's placement order, and sizes holds the matching font size for
        // each.
        const QStringList texts = {QStringLiteral("22-07"), QStringLiteral("든솔안심한우"), QStringLiteral("한우등심"),
                                   QStringLiteral("12.37"), QStringLiteral(" 12.3"), QStringLiteral("2026/12/12"),
                                   QStringLiteral("냉장"), QStringLiteral("국내산"), QStringLiteral("002123456789"),
                                   QStringLiteral("새뫼도축장")};
        QCOMPARE(z.placements.size(), texts.size());
        const int sizes[] = {20, 25, 25, 8, 18, 20, 18, 18, 36, 12};
        for (int i = 0; i < texts.size(); ++i) {
            const Zpl::Graphic g = z.graphics.value(z.placements[i].name);
            QVERIFY(!g.image.isNull());
            // The width is recovered from the bytes per row, using the three box kinds
            // Expected::text uses.
            const int width = g.bytesPerRow == 40 ? 300 : g.bytesPerRow == 70 ? 500 : 340;
            const QImage fresh = RenderLabelText(width, 42, QStringLiteral("굴림체"), sizes[i], true, texts[i]);
            // Only whole bytes are compared, up to 296 dots for the short box; the padding is
            // excluded.
            for (int y = 0; y < 42; ++y)
                for (int x = 0; x < width / 8 * 8; ++x)
                    if ((qGray(g.image.pixel(x, y)) < 128) != (qGray(fresh.pixel(x, y)) < 128))
                        QFAIL(qPrintable(QStringLiteral("graphic %1 differs at %2,%3").arg(i).arg(x).arg(y)));
            QVERIFY2(Zpl::inkPixels(g.image) > 30, qPrintable(texts[i]));
        }
        // A private-use character draws the font's missing-glyph shape. Every syllable must differ
        // from it and from each other, which fails if the font has no Hangul.
        const QImage box = RenderLabelText(60, 42, QStringLiteral("굴림체"), 25, true, QString(QChar(0xE000)));
        QList<QImage> glyphs;
        for (const QChar c : QStringLiteral("한우등심든솔안냉장국내산도축"))
            glyphs << RenderLabelText(60, 42, QStringLiteral("굴림체"), 25, true, QString(c));
        for (int i = 0; i < glyphs.size(); ++i) {
            QVERIFY(Zpl::inkPixels(glyphs[i]) > 40);
            QVERIFY(glyphs[i] != box);
            for (int j = i + 1; j < glyphs.size(); ++j)
                QVERIFY2(glyphs[i] != glyphs[j], "two syllables drawn alike: the font lacks Hangul");
        }
    }

    void wholeJobs_data()
    {
        // Each row is built from the same helpers and compared with the whole job character for
        // character.
        QTest::addColumn<LabelValues>("values");
        QTest::addColumn<IPMInfo>("layout");
        QTest::addColumn<LabelStation>("station");
        QTest::addColumn<QString>("expected");

        {   // General trade, Code 128, trace barcode, one slaughterhouse name.
            LabelValues v = domestic();
            v.Barcode2 = kTrace;
            v.TraceNames = names({QStringLiteral("새뫼도축장")});
            LabelStation st = station();
            st.IndivBarcode = QStringLiteral("YES");
            st.LabelExtra = QStringLiteral("YES");
            Expected e;
            e.code128(kBarcode);
            e.trace(kTrace);
            // The trace barcode appears because Gubun is 1, ClassCd is non-zero, IndivBarcode is
            // YES and Barcode2 is set.
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            e.text(QStringLiteral("든솔안심한우"), 'w', 25, 100, 10);
            e.text(QStringLiteral("한우등심"), 'w', 25, 100, 60);
            weightsDateStorageOrigin(e, QStringLiteral("12.37"), QStringLiteral(" 12.3"));
            e.text(QStringLiteral("002123456789"), 'w', 36, 100, 350);
            // The name line appears because LabelExtra is YES.
            e.text(QStringLiteral("새뫼도축장"), 'n', 12, 100, 540);
            QTest::newRow("code128 with trace barcode") << v << layout() << st << e.end(1);
        }
        {   // Military trade, 2 of 5 chosen by a lower-case "no", no identification number, middle grade unmarked.
            LabelValues v = domestic();
            v.Gubun = QStringLiteral("2");
            v.ClassCd = QStringLiteral("000000000000");
            v.Barcode2 = kTrace;
            v.ItemName = QStringLiteral("한우중등육(정육)");
            v.Weight = QStringLiteral("5");
            v.WeightSmall = QStringLiteral("5.00");
            v.IceName = QStringLiteral("냉동");
            v.Copies = 3;
            IPMInfo l = layout();
            l.Use2of5 = QStringLiteral("no");
            LabelStation st = station();
            st.IndivBarcode = QStringLiteral("YES");
            Expected e;
            e.i2of5(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            // For military trade the product line is 한우고기. The zero ClassCd leaves out the
            // identification line, and no trace barcode is printed.
            e.text(QStringLiteral("한우고기"), 'w', 25, 100, 10);
            // The middle-grade line moves 50 to the right, to 150, and a second line of cuts
            // follows at y 93 in size 16.
            e.text(QStringLiteral("한우중등육"), 'w', 25, 150, 60);
            e.text(QStringLiteral("(목심,앞다리,우둔,설도)"), 'w', 16, 100, 93);
            weightsDateStorageOrigin(e, QStringLiteral("5.00"), QStringLiteral("  5.0"), QStringLiteral("냉동"));
            // Copies 3 gives ^PQ3.
            QTest::newRow("2of5 military middle grade") << v << l << st << e.end(3);
        }
        {   // Government-purchase item (marked), plain grade, LOT number with the business number.
            LabelValues v = domestic();
            v.ItemName = QStringLiteral("보통육(국거리)");
            v.ClassCd = QStringLiteral("LOT2612120001");
            v.TraceNames = names({QStringLiteral("별도표시")});
            LabelStation st = station();
            st.BizNo = QStringLiteral("123-45-67890");
            Expected e;
            e.code128(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            e.text(QStringLiteral("든솔안심한우"), 'w', 25, 100, 10);
            // The marked plain grade adds " 100%" to the item line at x 100, with the cuts line at
            // x 120.
            e.text(QStringLiteral("한우보통육 100%"), 'w', 25, 100, 60);
            e.text(QStringLiteral("(국거리용 등)"), 'w', 16, 120, 93);
            weightsDateStorageOrigin(e, QStringLiteral("12.37"), QStringLiteral(" 12.3"));
            // The LOT number and the business number share the identification line, separated by a
            // space. No names are printed, since LabelExtra is not set.
            e.text(QStringLiteral("LOT2612120001 123-45-67890"), 'w', 36, 100, 350);
            QTest::newRow("marked plain grade with LOT") << v << layout() << st << e.end(1);
        }
        {   // Marked middle grade; the trace barcode needs [개체] 바코드 YES.
            LabelValues v = domestic();
            v.ItemName = QStringLiteral("한우중등육");
            v.Barcode2 = kTrace;
            v.TraceNames = names({QStringLiteral("별도표시")});
            LabelStation st = station();
            st.LabelExtra = QStringLiteral("YES");
            Expected e;
            e.code128(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            e.text(QStringLiteral("든솔안심한우"), 'w', 25, 100, 10);
            // The marked middle grade sits at x 125. Without IndivBarcode, Barcode2 prints no
            // trace barcode.
            e.text(QStringLiteral("한우중등육 100%"), 'w', 25, 125, 60);
            e.text(QStringLiteral("(구이, 불고기용 등)"), 'w', 16, 100, 93);
            weightsDateStorageOrigin(e, QStringLiteral("12.37"), QStringLiteral(" 12.3"));
            e.text(QStringLiteral("002123456789"), 'w', 36, 100, 350);
            e.text(QStringLiteral("별도표시"), 'n', 12, 100, 540);
            QTest::newRow("marked middle grade") << v << layout() << st << e.end(1);
        }
        {   // Unmarked plain grade; five names wrap two to a line; a weight with "Kg" is printed as passed.
            LabelValues v = domestic();
            v.ItemName = QStringLiteral("보통육");
            v.Weight = QStringLiteral("12.5Kg");
            v.TraceNames = names({QStringLiteral("가도축장"), QStringLiteral("나도축장"), QStringLiteral("다도축장"),
                                  QStringLiteral("라도축장"), QStringLiteral("마도축장")});
            LabelStation st = station();
            st.LabelExtra = QStringLiteral("YES");
            st.LabelFont = QStringLiteral("HANGUL.FNT");
            Expected e(QStringLiteral("HANGUL.FNT"));
            e.code128(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            e.text(QStringLiteral("든솔안심한우"), 'w', 25, 100, 10);
            e.text(QStringLiteral("한우보통육(양지,사태)"), 'w', 25, 100, 60);
            weightsDateStorageOrigin(e, QStringLiteral("12.37"), QStringLiteral("12.5Kg"));
            e.text(QStringLiteral("002123456789"), 'w', 36, 100, 350);
            const int offsets[5][2] = {{0, 0}, {350, 0}, {0, 15}, {350, 15}, {0, 30}};
            const QStringList n = {QStringLiteral("가도축장"), QStringLiteral("나도축장"), QStringLiteral("다도축장"),
                                   QStringLiteral("라도축장"), QStringLiteral("마도축장")};
            for (int i = 0; i < 5; ++i)
                e.text(n[i], 'n', 12, 100 + offsets[i][0], 540 + offsets[i][1]);
            QTest::newRow("trace-name grid wraps") << v << layout() << st << e.end(1);
        }
        {   // Imported: names ignored, item cut before "(AU)", country below the origin, origin raised 15 dots.
            LabelValues v = domestic();
            v.Origin = QStringLiteral("수입육");
            v.PartName = QStringLiteral("수입육-牛");
            v.ItemName = QStringLiteral("척아이롤(AU)호주");
            v.ClassCd = QStringLiteral("LOT2612120002");
            v.TraceNames = names({QStringLiteral("별도표시")});
            LabelStation st = station();
            st.LabelExtra = QStringLiteral("YES");
            IPMInfo l = layout();
            l.Use2of5 = QStringLiteral("YES");
            Expected e;
            e.i2of5(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            // For imports the product line becomes 수입쇠고기, and the names are not printed.
            e.text(QStringLiteral("수입쇠고기"), 'w', 25, 100, 10);
            e.text(QStringLiteral("척아이롤"), 'w', 25, 100, 60);
            e.text(QStringLiteral("12.37"), 's', 8, 400, 210);
            e.text(QStringLiteral(" 12.3"), 's', 18, 450, 200, true);
            e.text(QStringLiteral("2026/12/12"), 's', 20, 100, 250);
            e.text(QStringLiteral("냉장"), 's', 18, 100, 300);
            // The origin moves up 15, to 285, and the country follows below it at 320 in size 12.
            e.text(QStringLiteral("수입육"), 's', 18, 400, 285);
            e.text(QStringLiteral("호주"), 's', 12, 400, 320);
            e.text(QStringLiteral("LOT2612120002"), 'w', 36, 100, 350);
            QTest::newRow("imported") << v << l << st << e.end(1);
        }
        {   // Imported, New Zealand item; no country marker gives an empty graphic that is still sent.
            LabelValues v = domestic();
            v.Origin = QStringLiteral("수입육");
            v.PartName = QStringLiteral("갈비");
            v.ItemName = QStringLiteral("갈비(NZ)");
            v.ClassCd = QString();
            Expected e;
            e.code128(kBarcode);
            e.ci();
            e.text(QStringLiteral("22-07"), 's', 20, 600, 10);
            e.text(QStringLiteral("든솔갈비"), 'w', 25, 100, 10);
            e.text(QStringLiteral("갈비"), 'w', 25, 100, 60);
            e.text(QStringLiteral("12.37"), 's', 8, 400, 210);
            e.text(QStringLiteral(" 12.3"), 's', 18, 450, 200, true);
            e.text(QStringLiteral("2026/12/12"), 's', 20, 100, 250);
            e.text(QStringLiteral("냉장"), 's', 18, 100, 300);
            e.text(QStringLiteral("수입육"), 's', 18, 400, 285);
            // The empty country graphic is still defined and placed. With ClassCd empty, no
            // identification line is printed.
            e.text(QString(), 's', 12, 400, 320);
            QTest::newRow("imported without country") << v << layout() << station() << e.end(1);
        }
    }
    void wholeJobs()
    {
        QFETCH(LabelValues, values);
        QFETCH(IPMInfo, layout);
        QFETCH(LabelStation, station);
        QFETCH(QString, expected);
        const LabelJob job = BuildLabelJob(values, layout, station);
        QVERIFY2(job.ok, qPrintable(job.error1));
        if (job.job != expected) {
            // Name the first difference rather than printing two jobs of 40,000 characters.
            qsizetype i = 0;
            // i stops at the first differing character. The message shows 60 characters of each
            // job starting 20 before it, so i = 100 shows characters 80 to 139.
            while (i < job.job.size() && i < expected.size() && job.job[i] == expected[i])
                ++i;
            QFAIL(qPrintable(QStringLiteral("jobs differ at %1: got '%2' expected '%3'")
                                 .arg(i).arg(job.job.mid(qMax<qsizetype>(0, i - 20), 60), expected.mid(qMax<qsizetype>(0, i - 20), 60))));
        }
    }

    // The overall shift moves every element of the label by the same amount, barcodes included.
    void overallShiftMovesEverything()
    {
        LabelValues v = domestic();
        v.Barcode2 = kTrace;
        v.TraceNames = names({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
        LabelStation st = station();
        st.IndivBarcode = QStringLiteral("YES");
        st.LabelExtra = QStringLiteral("YES");
        // b's shift is 30,12 more than a's. Barcodes and placements are compared index by index,
        // so both jobs must keep the same order.
        IPMInfo a = layout(), b = layout();
        b.TotalMove = {a.TotalMove.X + 30, a.TotalMove.Y + 12};
        const Zpl::Job ja = Zpl::parse(BuildLabelJob(v, a, st).job), jb = Zpl::parse(BuildLabelJob(v, b, st).job);
        QVERIFY(ja.ok && jb.ok);
        // Three barcodes each: side, top and trace.
        QCOMPARE(ja.barcodes.size(), 3);
        QCOMPARE(jb.barcodes.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QPoint(jb.barcodes[i].x, jb.barcodes[i].y), QPoint(ja.barcodes[i].x + 30, ja.barcodes[i].y + 12));
        QCOMPARE(ja.placements.size(), jb.placements.size());
        for (int i = 0; i < ja.placements.size(); ++i)
            QCOMPARE(QPoint(jb.placements[i].x, jb.placements[i].y), QPoint(ja.placements[i].x + 30, ja.placements[i].y + 12));
    }

    void productNameLine_data()
    {
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("partName");
        QTest::addColumn<QString>("daeGubun");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("military") << "2" << "한우" << "1" << "한우등심" << "한우고기";
        QTest::newRow("beef cattle") << "1" << "육우" << "1" << "육우등심" << "육우고기";
        QTest::newRow("general") << "1" << "한우" << "2" << "한우등심" << "든솔안심한우";
        QTest::newRow("by-product oxtail") << "1" << "한우" << "4" << "한우알꼬리" << "한우고기부산물";
        QTest::newRow("by-product") << "1" << "한우" << "5" << "한우사골" << "든솔온결한우부산물";
        QTest::newRow("no category") << "1" << "한우" << "" << "한우잡뼈" << "든솔온결한우부산물";
    }
    void productNameLine()
    {
        QFETCH(QString, gubun);
        QFETCH(QString, partName);
        QFETCH(QString, daeGubun);
        QFETCH(QString, itemName);
        QFETCH(QString, expected);
        LabelValues v = domestic();
        v.Gubun = gubun;
        v.PartName = partName;
        v.DaeGubun = daeGubun;
        v.ItemName = itemName;
        const Zpl::Job z = Zpl::parse(BuildLabelJob(v, layout(), station()).job);
        QVERIFY(z.ok);
        // Graphic "02" is the product line, since "01" is the label number; it must equal a fresh
        // wide drawing in size 25.
        QCOMPARE(z.graphics.value(QStringLiteral("02")).hex,
                 TextToGraphicHex(500, 42, QStringLiteral("굴림체"), 25, true, expected, 70));
    }

    void largeWeight_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("printed");
        // The large weight is cut, not rounded, to one decimal and padded on the left to five
        // characters: "5" gives "  5.0" and "123.99" gives "123.9".
        QTest::newRow("cut not rounded") << "12.37" << " 12.3";
        QTest::newRow("whole") << "5" << "  5.0";
        QTest::newRow("three digits") << "123.99" << "123.9";
        QTest::newRow("small") << "0.05" << "  0.0";
        QTest::newRow("four decimals cut") << "12.3996" << " 12.3";
        QTest::newRow("negative cut toward zero") << "-12.37" << "-12.3";
        // Text such as "Kg" or a slash is passed through unchanged, and the call still succeeds.
        QTest::newRow("Kg kept") << "12.5Kg" << "12.5Kg";
        QTest::newRow("slash kept") << "10/20" << "10/20";
    }
    void largeWeight()
    {
        QFETCH(QString, weight);
        QFETCH(QString, printed);
        QString out;
        QVERIFY(FormatLabelWeight(weight, &out));
        QCOMPARE(out, printed);
    }

    // Nothing from outside adds printer commands: barcodes must be digits, a weight a number, the font a file name.
    void refusals_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("barcode2");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("message");
        QTest::newRow("command in barcode") << "26121200072202112011^XZ1" << "" << "1" << "바코드가 올바르지 않습니다.";
        QTest::newRow("short barcode") << "2612120007" << "" << "1" << "바코드가 올바르지 않습니다.";
        QTest::newRow("letters") << "26121200072202112011012A" << "" << "1" << "바코드가 올바르지 않습니다.";
        QTest::newRow("trace with LOT letters") << kBarcode << "0001859112010123LOT1234" << "1" << "개체바코드가 숫자가 아닙니다.";
        QTest::newRow("trace with command") << kBarcode << "123^FS^XA" << "1" << "개체바코드가 숫자가 아닙니다.";
        // "12,5" is refused by BuildLabelJob as not being a number.
        QTest::newRow("weight not a number") << kBarcode << "" << "12,5" << "중량이 숫자가 아닙니다.";
    }
    void refusals()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, barcode2);
        QFETCH(QString, weight);
        QFETCH(QString, message);
        LabelValues v = domestic();
        v.Barcode = barcode;
        v.Barcode2 = barcode2;
        v.Weight = weight;
        LabelStation st = station();
        st.IndivBarcode = QStringLiteral("YES");
        const LabelJob job = BuildLabelJob(v, layout(), st);
        QVERIFY(!job.ok);
        QCOMPARE(job.error1, message);

        // Through PrintLabel: the operator is told, nothing reaches the port.
        const QString port = m_dir.filePath(QStringLiteral("refused.zpl"));
        LabelInfo = layout();
        LabelInfo.LptPort = port;
        WorkLine = QStringLiteral("22");
        IndivBarcode = QStringLiteral("YES");
        QVERIFY(!PrintLabel(v));
        QCOMPARE(DialogScript::shownLines().value(0), message);
        // The operator sees the same first line that BuildLabelJob gave, and the port file is
        // never created.
        QVERIFY(!QFile::exists(port));
    }

    void traceBarcodeOnlyWhenAllHold_data()
    {
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("classCd");
        QTest::addColumn<QString>("indiv");
        QTest::addColumn<QString>("barcode2");
        QTest::addColumn<bool>("printed");
        QTest::newRow("all hold") << "1" << "002123456789" << "YES" << kTrace << true;
        QTest::newRow("military") << "2" << "002123456789" << "YES" << kTrace << false;
        QTest::newRow("zero class") << "1" << "000000000000" << "YES" << kTrace << false;
        // A ClassCd of blanks counts as absent, like all zeros.
        QTest::newRow("blank class") << "1" << "   " << "YES" << kTrace << false;
        QTest::newRow("setting off") << "1" << "002123456789" << "NO" << kTrace << false;
        QTest::newRow("no trace data") << "1" << "002123456789" << "YES" << "" << false;
        // Not printed, so letters in it do not refuse the label.
        QTest::newRow("military with letters") << "2" << "LOT1" << "YES" << "12LOT1" << false;
    }
    void traceBarcodeOnlyWhenAllHold()
    {
        QFETCH(QString, gubun);
        QFETCH(QString, classCd);
        QFETCH(QString, indiv);
        QFETCH(QString, barcode2);
        QFETCH(bool, printed);
        LabelValues v = domestic();
        v.Gubun = gubun;
        v.ClassCd = classCd;
        v.Barcode2 = barcode2;
        LabelStation st = station();
        st.IndivBarcode = indiv;
        const LabelJob job = BuildLabelJob(v, layout(), st);
        QVERIFY(job.ok);
        const Zpl::Job z = Zpl::parse(job.job);
        QVERIFY(z.ok);
        // Three barcodes when the trace barcode is printed; otherwise only the side and top ones.
        QCOMPARE(z.barcodes.size(), printed ? 3 : 2);
    }

    void labelFontMustBeAFileName_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("used");
        QTest::newRow("plain") << "HANGUL.FNT" << "HANGUL.FNT";
        QTest::newRow("digits and underscore") << "K_24.TTF" << "K_24.TTF";
        // Any name with commands, a path, nothing, or a base of nine letters falls back to
        // AAAAA.FNT.
        QTest::newRow("command") << "A.FNT^FS^XA^FDX" << "AAAAA.FNT";
        QTest::newRow("path") << "../X.FNT" << "AAAAA.FNT";
        QTest::newRow("empty") << "" << "AAAAA.FNT";
        QTest::newRow("name too long") << "ABCDEFGHI.FNT" << "AAAAA.FNT";
    }
    void labelFontMustBeAFileName()
    {
        QFETCH(QString, font);
        QFETCH(QString, used);
        LabelStation st = station();
        st.LabelFont = font;
        const LabelJob job = BuildLabelJob(domestic(), layout(), st);
        QVERIFY(job.ok);
        // The checked prefix ends in "^FS^FO", so the used name must be followed directly by the
        // first field, with nothing injected between them.
        QVERIFY(job.job.startsWith(QStringLiteral("^XA^LH0,0^PR5^MD5^MM1,Y^MNY^EF^EG^SEE:UHANGUL.DAT^FS^CWQ,E:") + used
                                   + QStringLiteral("^FS^FO")));
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("path");
        // LPT1 to LPT9, in any case and with an optional colon, map to /dev/usb/lp0 to lp8.
        // "LPT10" and real paths are used as they stand.
        QTest::newRow("LPT1") << "LPT1" << "/dev/usb/lp0";
        QTest::newRow("lpt3:") << "lpt3:" << "/dev/usb/lp2";
        QTest::newRow("LPT9") << "LPT9" << "/dev/usb/lp8";
        QTest::newRow("parallel path") << "/dev/lp0" << "/dev/lp0";
        QTest::newRow("LPT10 is a name") << "LPT10" << "LPT10";
    }
    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(QString, path);
        QCOMPARE(PrinterPort::devicePath(port), path);
    }

    void jobIsWrittenToThePort()
    {
        const QString port = m_dir.filePath(QStringLiteral("printer.zpl"));
        // The old content must be replaced, not appended to.
        TestSupport::writeFile(port, "old job that is replaced\r\n");
        TestSupport::writeFile(m_dir.filePath(QStringLiteral("CONFIG.INI")),
                               QStringLiteral("[LPT]\nUSE=%1\n[제품명]\nX=100\nY=10\n").arg(port).toUtf8());
        LoadLabelConfig();
        WorkLine = QStringLiteral("22");
        LabelFont = QStringLiteral("AAAAA.FNT");
        LabelGapX = 350;
        LabelGapY = 15;
        const LabelValues v = domestic();
        // The long form of PrintLabel takes each value separately, plus the copy count of 2.
        QVERIFY(PrintLabel(v.Barcode, v.PartName, v.ItemName, v.Weight, v.WeightSmall, v.Origin, v.MakeDate, v.IceName,
                           v.ClassCd, v.Barcode2, v.LabelNo, v.DaeGubun, v.Gubun, v.TraceNames, 2));
        QFile f(port);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        LabelValues two = v;
        two.Copies = 2;
        const LabelJob job = BuildLabelJob(two, LabelInfo, LabelStation::current());
        // The port receives the job as Latin-1 followed by CRLF.
        QCOMPARE(written, job.job.toLatin1() + "\r\n");
        QVERIFY(DialogScript::shown().isEmpty());
    }

    void nothingIsWrittenOnLineOne()
    {
        const QString port = m_dir.filePath(QStringLiteral("line1.zpl"));
        LabelInfo.LptPort = port;
        WorkLine = QStringLiteral("1");
        // On line "1", PrintLabel succeeds but writes nothing and shows nothing.
        QVERIFY(PrintLabel(domestic()));
        QVERIFY(!QFile::exists(port));
        QVERIFY(DialogScript::shown().isEmpty());
    }

    void portThatCannotBeWrittenIsReported()
    {
        const QString port = m_dir.filePath(QStringLiteral("no-such-folder/printer.prn"));
        LabelInfo.LptPort = port;
        WorkLine = QStringLiteral("22");
        // The folder does not exist, so the write fails; the second line of the message must name
        // the port.
        QVERIFY(!PrintLabel(domestic()));
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("라벨이 인쇄되지 않았습니다!"));
        QVERIFY2(lines.value(1).contains(port), qPrintable(lines.value(1)));
    }

    // A printer that stops taking data (here a pipe nobody reads) fails the write within its time limit.
    void stuckPortTimesOut()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("stuck.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The reader end is opened first, without blocking, because opening a FIFO for writing
        // with no reader fails, as the next test shows. The reader then never reads.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QString why;
        // A megabyte is more than the pipe holds, so the write stalls until the time limit given
        // as the last argument, 200, runs out.
        const bool ok = PrinterPort::write(fifo, QByteArray(1 << 20, 'x'), &why, 200);
        ::close(reader);
        QVERIFY(!ok);
        QVERIFY2(why.startsWith(QStringLiteral("프린터가 정해진 시간 안에 받지 않았습니다")), qPrintable(why));
    }

    // A pipe nobody reads: the reason starts in Korean, the system's words under it.
    void pipeWithoutReaderIsSaidInKorean()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("noreader.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString why;
        // With no reader at all, the write fails at once. The system's text for ENXIO appears on
        // the second line, in the local encoding.
        QVERIFY(!PrinterPort::write(fifo, "^XA^XZ\r\n", &why));
        const QStringList lines = why.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("프린터가 연결되어 있지 않거나 받는 쪽이 없습니다."));
        QCOMPARE(lines.value(1), QString::fromLocal8Bit(std::strerror(ENXIO)));
    }

    // CONFIG.INI numbers past what the printer takes are refused with the key and the range: nothing is sent.
    void positionsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("said");
        const QString notPrinted = QStringLiteral("라벨이 인쇄되지 않았습니다!");
        // X=1000000000 is reported under [제품명] with its range, ahead of the shift that is also out
        // of range.
        QTest::newRow("position and shift past int") << QByteArray("[제품명]\nX=1000000000\nY=10\n[전체이동]\nX=2000000000\n")
            << notPrinted << "CONFIG.INI [제품명] X=1000000000: 0..32000 범위를 벗어났습니다.";
        QTest::newRow("shift alone") << QByteArray("[전체이동]\nY=-40000\n")
            << notPrinted << "CONFIG.INI [전체이동] Y=-40000: -32000..32000 범위를 벗어났습니다.";
        QTest::newRow("font size") << QByteArray("[중량이동거리]\nFSIZE=5000\n")
            << notPrinted << "CONFIG.INI [중량이동거리] FSIZE=5000: 1..100 범위를 벗어났습니다.";
        // Each number is in range on its own, but 31000 + 2000 = 33000 exceeds 32000, so a
        // different first line reports the sum.
        QTest::newRow("position plus shift") << QByteArray("[제품명]\nX=31000\nY=10\n[전체이동]\nX=2000\n")
            << "라벨 위치가 프린터의 범위를 벗어났습니다."
            << "CONFIG.INI [제품명] + [전체이동] = 33000,10: 0..32000 라벨을 인쇄하지 않았습니다.";
    }
    void positionsOutOfRangeAreRefused()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, first);
        QFETCH(QString, said);
        const QString port = m_dir.filePath(QStringLiteral("printer.zpl"));
        QFile::remove(port);
        const QString ini = m_dir.filePath(QStringLiteral("CONFIG.INI"));
        const QByteArray content = QStringLiteral("[LPT]\nUSE=%1\n").arg(port).toUtf8() + config;
        TestSupport::writeFile(ini, content);
        LoadLabelConfig();
        WorkLine = QStringLiteral("22");
        QVERIFY(!PrintLabel(domestic()));
        // LabelConfigError is a global shared by all the tests, and it is cleared once the refusal
        // has been seen.
        LabelConfigError.clear();
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), first);
        QCOMPARE(lines.value(1), said);
        QVERIFY(!QFile::exists(port));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refusal must not rewrite CONFIG.INI.
        QCOMPARE(f.readAll(), content);
    }

    // The port setting names a printer: a file that is no printer is refused and left as it was.
    void portThatIsNoPrinterIsRefused_data()
    {
        QTest::addColumn<QString>("port");     // relative to the station folder
        QTest::addColumn<QString>("victim");   // the file that must stay untouched ("" for none)
        QTest::newRow("database file") << "kalvor.db" << "kalvor.db";
        QTest::newRow("settings file") << "Kalvor.ini" << "Kalvor.ini";
        QTest::newRow("up the tree") << "../../outside.prn" << "";
        QTest::newRow("new file without .zpl") << "spool/new.prn" << "";
        QTest::newRow("link named .zpl to the database") << "link.zpl" << "kalvor.db";
        QTest::newRow("hard link named .zpl to the settings") << "label.zpl" << "Kalvor.ini";
        QTest::newRow("folder") << "spool" << "";
    }
    void portThatIsNoPrinterIsRefused()
    {
        QFETCH(QString, port);
        QFETCH(QString, victim);
        const QByteArray precious = "SQLite format 3\0 precious rows";
        QDir(m_dir.path()).mkpath(QStringLiteral("spool"));
        TestSupport::writeFile(m_dir.filePath(QStringLiteral("kalvor.db")), precious);
        TestSupport::writeFile(m_dir.filePath(QStringLiteral("Kalvor.ini")), precious);
        QFile::remove(m_dir.filePath(QStringLiteral("link.zpl")));
        // link.zpl is a symbolic link and label.zpl a hard link, both ending in .zpl but reaching
        // the database and the settings file. Each is removed first because m_dir is shared by all
        // the rows.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("kalvor.db")), m_dir.filePath(QStringLiteral("link.zpl"))));
        QFile::remove(m_dir.filePath(QStringLiteral("label.zpl")));
        QCOMPARE(::link(QFile::encodeName(m_dir.filePath(QStringLiteral("Kalvor.ini"))).constData(),
                        QFile::encodeName(m_dir.filePath(QStringLiteral("label.zpl"))).constData()),
                 0);
        const QString path = m_dir.filePath(port);

        LabelInfo.LptPort = path;
        WorkLine = QStringLiteral("22");
        QVERIFY(!PrintLabel(domestic()));
        const QStringList lines = DialogScript::shownLines();
        QCOMPARE(lines.value(0), QStringLiteral("라벨이 인쇄되지 않았습니다!"));
        QVERIFY2(lines.value(1).contains(QStringLiteral("프린터가 아닌 파일입니다")), qPrintable(lines.value(1)));
        // A named victim must keep its bytes. Otherwise the port path must not have become a
        // regular file.
        if (!victim.isEmpty()) {
            QFile f(m_dir.filePath(victim));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), precious);
        } else {
            QVERIFY(!QFileInfo(path).isFile());
        }
    }

    void printerPortsAreTaken_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("character device") << "/dev/null";
        QTest::newRow("new .zpl file") << "spool/job.zpl";
        QTest::newRow("existing .zpl file") << "old.ZPL";
        QTest::newRow("fifo") << "printer.fifo";
    }
    void printerPortsAreTaken()
    {
        QFETCH(QString, port);
        QDir(m_dir.path()).mkpath(QStringLiteral("spool"));
        TestSupport::writeFile(m_dir.filePath(QStringLiteral("old.ZPL")), "an older and much longer job than this one");
        const QString path = port.startsWith(QLatin1Char('/')) ? port : m_dir.filePath(port);
        int reader = -1;
        if (port.endsWith(QLatin1String(".fifo"))) {
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
        QString why;
        const bool ok = PrinterPort::write(path, "^XA^XZ\r\n", &why);
        QByteArray got;
        if (reader >= 0) {
            char buf[64];
            const ssize_t n = ::read(reader, buf, sizeof buf);
            got = QByteArray(buf, n > 0 ? int(n) : 0);
            ::close(reader);
        } else if (QFileInfo(path).isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            got = f.readAll();
        } else {
            // /dev/null cannot be read back, so for that row only the return value is checked.
            got = "^XA^XZ\r\n";
        }
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(got, QByteArray("^XA^XZ\r\n"));
    }

    // A last index past the 11 entries prints the 11 and no more.
    void traceLastIsKeptInsideTheList()
    {
        LabelValues v = domestic();
        // All the slots are filled, so the twelfth append is refused. last = 20 points past the
        // list.
        for (int i = 0; i < TraceNameList::Size; ++i)
            v.TraceNames.append(QStringLiteral("도축장%1").arg(i));
        QVERIFY(!v.TraceNames.append(QStringLiteral("열두번째")));
        v.TraceNames.last = 20;
        LabelStation st = station();
        st.LabelExtra = QStringLiteral("YES");
        const Zpl::Job z = Zpl::parse(BuildLabelJob(v, layout(), st).job);
        QVERIFY(z.ok);
        // Nine other placements plus one for each of the 11 names.
        QCOMPARE(z.placements.size(), 9 + TraceNameList::Size);
        // The 11th name has index 10, which falls on the sixth line (10 / 2 = 5): 540 - 3 + 5 * 15
        // = 612.
        QCOMPARE(z.placements.last().y, 540 - 3 + 5 * 15);  // the 11th name: sixth line of the grid
    }

    // One label drawn to a picture for a person to look at (build/label-sample.png, the job in label-sample.zpl).
    void renderSampleLabel()
    {
        IPMInfo l;
        l.LabelNo = {560, 20};
        l.ProductName = {170, 20};
        l.PartGrade = {170, 70};
        l.NetWeight = {170, 130};
        l.MakeDate = {170, 190};
        l.Storage = {170, 235};
        l.Origin = {520, 190};
        l.IdentNo = {170, 280};
        l.TraceBarcode = {170, 330};
        l.TraceNames = {170, 420};
        l.BarcodeSide = {20, 20};
        l.BarcodeTop = {170, 470};
        l.Use2of5 = QStringLiteral("YES");
        LabelValues v = domestic();
        v.Barcode2 = QStringLiteral("00018591120101234002123456789007");
        v.TraceNames = names({QStringLiteral("새뫼도축장"), QStringLiteral("(주)든솔가공"), QStringLiteral("한울축산")});
        LabelStation st = station();
        st.IndivBarcode = QStringLiteral("YES");
        st.LabelExtra = QStringLiteral("YES");
        const LabelJob job = BuildLabelJob(v, l, st);
        QVERIFY(job.ok);
        const Zpl::Job z = Zpl::parse(job.job);
        QVERIFY2(z.ok, qPrintable(z.error));
        // The job is drawn at 840x640 and saved next to the build, with the ZPL text beside it;
        // only the saving is checked.
        const QImage img = Zpl::render(z, QSize(840, 640));
        const QString out = QDir(QStringLiteral(KALVOR_BIN_DIR)).filePath(QStringLiteral("label-sample.png"));
        QVERIFY(img.save(out));
        // The job itself, for a ZPL renderer or a printer.
        QFile zpl(QDir(QStringLiteral(KALVOR_BIN_DIR)).filePath(QStringLiteral("label-sample.zpl")));
        QVERIFY(zpl.open(QIODevice::WriteOnly));
        zpl.write(job.job.toLatin1() + "\r\n");
    }
};

QTEST_MAIN(TestLabelPrint)
#include "tst_labelprint.moc"
