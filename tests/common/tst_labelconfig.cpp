// The label layout in CONFIG.INI: defaults, reading every key, saving the editable positions, and the layout
// editor with its position input box, driven through the widgets.
#include "FullDisk.h"
#include "TestSupport.h"
#include "ZplImage.h"
#include "common/CalcF.h"
#include "common/DMF.h"
#include "common/Dialogs.h"
#include "common/InputBoxF.h"
#include "common/LabelConfig.h"
#include "common/LabelPrint.h"
#include "common/NewLabelFormSetting.h"
#include "common/Paths.h"
#include "common/TouchPanel.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each test gets a new temporary folder as the program folder, so the CONFIG.INI at ini() starts
// absent unless the test writes it. LabelInfo and InputBoxForm are globals of the program, which
// init and cleanup reset between tests.
class TestLabelConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The path is valid only after init has created m_dir.
    QString ini() const { return m_dir->filePath(QStringLiteral("CONFIG.INI")); }

private Q_SLOTS:
    void init()
    {
        KALVOR_TEST_INIT();
        // Assigning a new unique_ptr destroys the previous QTemporaryDir, and with it the previous
        // test's files.
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        // InputBoxForm starts null; the tests that touch editor fields create it themselves, and
        // cleanup deletes it.
        InputBoxForm = nullptr;
    }
    void cleanup()
    {
        // Deleting null does nothing, so cleanup holds whether or not the test created the box.
        delete InputBoxForm;
        InputBoxForm = nullptr;
        SetProgramDir(QString());
    }

    // The layout a new station folder gets (scripts/run copies it there) prints a readable label: every text and
    // barcode of a full label, drawn alone, shares no dot with any other.
    void newStationLayoutPrintsApart()
    {
        // QFINDTESTDATA gives an empty path when the file cannot be found, which the next check
        // reports by name.
        const QString layout = QFINDTESTDATA("../../resources/station/CONFIG.INI");
        QVERIFY2(!layout.isEmpty(), "resources/station/CONFIG.INI");
        QVERIFY(QFile::copy(layout, ini()));
        LoadLabelConfig();
        LabelValues v;
        // Every value is filled so that each element of a full label has something to draw.
        v.Barcode = QStringLiteral("261212000122021120110351");
        v.PartName = QStringLiteral("안심");
        v.ItemName = QStringLiteral("한우 안심 1+등급");
        v.Weight = QStringLiteral("35.12");
        v.WeightSmall = QStringLiteral("35.12Kg");
        v.Origin = QStringLiteral("국내산");
        v.MakeDate = QStringLiteral("20261212");
        v.IceName = QStringLiteral("냉장");
        v.ClassCd = QStringLiteral("002099887766");
        v.Barcode2 = QStringLiteral("00018591120101234002123456789007");
        v.LabelNo = QStringLiteral("0001");
        v.Gubun = QStringLiteral("1");
        // Two names are set, and last is the index of the last filled entry.
        v.TraceNames.names[0] = QStringLiteral("서울도축장");
        v.TraceNames.names[1] = QStringLiteral("부천도축장");
        v.TraceNames.last = 1;
        // IndivBarcode and LabelExtra are both YES so the trace barcode and the names appear on
        // the label as well.
        LabelStation station;
        station.IndivBarcode = QStringLiteral("YES");
        station.LabelExtra = QStringLiteral("YES");
        const LabelJob built = BuildLabelJob(v, LabelInfo, station);
        // On failure, both error lines of the job are shown.
        QVERIFY2(built.ok, qPrintable(built.error1 + QLatin1Char(' ') + built.error2));
        const Zpl::Job job = Zpl::parse(built.job);
        QVERIFY2(job.ok, qPrintable(job.error));

        // A Part pairs one element's name with the image of that element drawn alone.
        struct Part {
            QString name;
            QImage dots;
        };
        QList<Part> parts;
        for (const Zpl::Placement &pl : job.placements) {
            // Each copy keeps the whole job but only one element: either a single placement with
            // no barcodes, or a single barcode with no placements.
            Zpl::Job one = job;
            one.barcodes.clear();
            one.placements = {pl};
            parts << Part{pl.name, Zpl::render(one)};
        }
        for (const Zpl::Barcode &b : job.barcodes) {
            Zpl::Job one = job;
            one.placements.clear();
            one.barcodes = {b};
            parts << Part{b.command + QLatin1Char(' ') + b.data, Zpl::render(one)};
        }
        // At least 10 parts are required, so a job that parses to nearly nothing cannot pass by
        // having no overlaps.
        QVERIFY(parts.size() >= 10);
        // A dot counts as ink when its gray level is below 128.
        auto dark = [](const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 128; };
        QStringList overlaps;
        // Each pair is compared once (j > i). The scan stops at the first dark pixel the two
        // images share.
        for (int i = 0; i < parts.size(); ++i)
            for (int j = i + 1; j < parts.size(); ++j) {
                const QImage &a = parts[i].dots, &b = parts[j].dots;
                bool hit = false;
                for (int y = 0; y < a.height() && !hit; ++y)
                    for (int x = 0; x < a.width() && !hit; ++x)
                        hit = dark(a, x, y) && dark(b, x, y);
                if (hit)
                    overlaps << parts[i].name + QStringLiteral(" / ") + parts[j].name;
            }
        // On failure, every overlapping pair is named, joined by "; ".
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
    }

    // ProductName is first set to 9,9, so the check shows that loading without a file resets the
    // value rather than leaving it.
    void defaultsWithoutFile()
    {
        LabelInfo.ProductName = {9, 9};
        LoadLabelConfig();
        // Without a file, every field must equal a default-constructed IPMInfo. The next lines pin
        // some of those defaults.
        QCOMPARE(LabelInfo, IPMInfo{});
        QCOMPARE(LabelInfo.ProductName, (TLabelPos{0, 0}));
        QCOMPARE(LabelInfo.BizNo, (TLabelPos{580, 455}));
        QCOMPARE(LabelInfo.Use2of5, QStringLiteral("NO"));
        QCOMPARE(LabelInfo.BarValue, QStringLiteral("3"));
        QCOMPARE(LabelInfo.WeightShift, 50);
        QCOMPARE(LabelInfo.FSize, 8);
        QCOMPARE(LabelInfo.LSize, 10);
        QCOMPARE(LabelInfo.YSize, 10);
        QCOMPARE(LabelInfo.LptPort, QStringLiteral("LPT1"));
        // Loading must not create the file.
        QVERIFY(!QFile::exists(ini()));
    }

    // The same content is read once as UTF-8 and once encoded as CP949.
    void readsEveryKey_data()
    {
        QTest::addColumn<bool>("cp949");
        QTest::newRow("utf-8") << false;
        QTest::newRow("cp949") << true;
    }
    void readsEveryKey()
    {
        QFETCH(bool, cp949);
        // Each section gets numbers different from all the others, so two keys read into the wrong
        // fields would show. [전체이동] is negative and FSIZE is not a number. The printer section is
        // written in lower case, as [lpt] with use=.
        const QByteArray text = QStringLiteral(
            "[제품명]\nX=1\nY=2\n[부위및등급]\nX=3\nY=4\n[내용량]\nX=5\nY=6\n[제조일]\nX=7\nY=8\n"
            "[유통기간]\nX=9\nY=10\n[식별번호]\nX=11\nY=12\n[원산지]\nX=13\nY=14\n[라벨번호]\nX=15\nY=16\n"
            "[사업자번호]\nX=17\nY=18\n[바코드왼쪽]\nX=19\nY=20\n[바코드윗쪽]\nX=21\nY=22\n[개체바코드]\nX=23\nY=24\n"
            "[도축장명]\nX=25\nY=26\n[발골]\nX=27\nY=28\n[전체이동]\nX=-5\nY=-6\n[2of5]\nUSE=YES\nBAR_VALUE=2\n"
            "[중량이동거리]\nL=60\nFSIZE=abc\nLSIZE=12\nYSIZE=14\n[lpt]\nuse=/dev/usb/lp1\n").toUtf8();
        // For the cp949 row, the UTF-8 bytes are converted before being written.
        TestSupport::writeFile(ini(), cp949 ? TextCodec::utf8ToCp949(text) : text);
        LoadLabelConfig();
        const IPMInfo &l = LabelInfo;
        QCOMPARE(l.ProductName, (TLabelPos{1, 2}));
        QCOMPARE(l.PartGrade, (TLabelPos{3, 4}));
        QCOMPARE(l.NetWeight, (TLabelPos{5, 6}));
        QCOMPARE(l.MakeDate, (TLabelPos{7, 8}));
        QCOMPARE(l.Storage, (TLabelPos{9, 10}));
        QCOMPARE(l.IdentNo, (TLabelPos{11, 12}));
        QCOMPARE(l.Origin, (TLabelPos{13, 14}));
        QCOMPARE(l.LabelNo, (TLabelPos{15, 16}));
        QCOMPARE(l.BizNo, (TLabelPos{17, 18}));
        QCOMPARE(l.BarcodeSide, (TLabelPos{19, 20}));
        QCOMPARE(l.BarcodeTop, (TLabelPos{21, 22}));
        QCOMPARE(l.TraceBarcode, (TLabelPos{23, 24}));
        QCOMPARE(l.TraceNames, (TLabelPos{25, 26}));
        QCOMPARE(l.Deboning, (TLabelPos{27, 28}));
        QCOMPARE(l.TotalMove, (TLabelPos{-5, -6}));
        QCOMPARE(l.Use2of5, QStringLiteral("YES"));
        QCOMPARE(l.BarValue, QStringLiteral("2"));
        QCOMPARE(l.WeightShift, 60);
        QCOMPARE(l.FSize, 8);  // not a number: the default
        QCOMPARE(l.LSize, 12);
        QCOMPARE(l.YSize, 14);
        QCOMPARE(l.LptPort, QStringLiteral("/dev/usb/lp1"));
    }

    // Saving writes all 14 editable pairs; what it does not own stays as the file had it.
    void saveWritesEveryEditablePosition()
    {
        // The file holds only some position sections, together with keys Save does not own: USE, L
        // and the printer port.
        TestSupport::writeFile(ini(), QStringLiteral("[제품명]\nX=1\nY=2\n[발골]\nX=27\nY=28\n[2of5]\nUSE=YES\n"
                                                     "[중량이동거리]\nL=70\n[LPT]\nUSE=/tmp/x.prn\n").toUtf8());
        LoadLabelConfig();
        // TraceNames gets a new value that must reach the file. Deboning and Use2of5 are changed
        // only in memory, to show that Save does not write them.
        LabelInfo.TraceNames = {300, 400};
        LabelInfo.Deboning = {1, 1};     // not saved
        LabelInfo.Use2of5 = QStringLiteral("NO");
        QVERIFY(SaveLabelConfig());
        IniFile f(ini());
        int n = 0;
        // The count comes back through the out parameter: 14 pairs, each needing both X and Y in
        // the file.
        const LabelPosKey *keys = EditableLabelPositions(&n);
        QCOMPARE(n, 14);
        for (int i = 0; i < n; ++i) {
            // The section names are held as UTF-8 bytes and converted for the lookup.
            const QString s = QString::fromUtf8(keys[i].section);
            QVERIFY2(f.hasKey(s, QStringLiteral("X")) && f.hasKey(s, QStringLiteral("Y")), keys[i].section);
        }
        // 사업자번호 was not in the file, so its default of 580 is written.
        QCOMPARE(f.readString(QStringLiteral("사업자번호"), QStringLiteral("X")), QStringLiteral("580"));
        QCOMPARE(f.readString(QStringLiteral("도축장명"), QStringLiteral("Y")), QStringLiteral("400"));
        // 발골 keeps the 27 from the file although memory held 1.
        QCOMPARE(f.readString(QStringLiteral("발골"), QStringLiteral("X")), QStringLiteral("27"));
        QCOMPARE(f.readString(QStringLiteral("2of5"), QStringLiteral("USE")), QStringLiteral("YES"));
        QCOMPARE(f.readString(QStringLiteral("중량이동거리"), QStringLiteral("L")), QStringLiteral("70"));
        QCOMPARE(f.readString(QStringLiteral("LPT"), QStringLiteral("USE")), QStringLiteral("/tmp/x.prn"));

        // Round trip: what was saved loads back.
        IPMInfo saved = LabelInfo;
        saved.Deboning = {27, 28};
        saved.Use2of5 = QStringLiteral("YES");
        LoadLabelConfig();
        QCOMPARE(LabelInfo, saved);
    }

    void saveCreatesTheFile()
    {
        // No file exists yet. LabelInfo is reset between saving and loading, so the 7,8 can only
        // come from the disk.
        LabelInfo.TotalMove = {7, 8};
        QVERIFY(SaveLabelConfig());
        LabelInfo = IPMInfo{};
        LoadLabelConfig();
        QCOMPARE(LabelInfo.TotalMove, (TLabelPos{7, 8}));
    }

    // Every field of the mock-up: touched, it shows its title and current values, and 저장 stores and saves.
    void editorFields_data()
    {
        // Each row gives the editor widget's object name, the input box title it must show, and
        // the CONFIG.INI section it edits. Panel9 and edtPumNm both edit 제품명.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("section");
        QTest::newRow("edtPumNm") << "edtPumNm" << "제품명위치" << "제품명";
        QTest::newRow("Panel9") << "Panel9" << "제품명위치" << "제품명";
        QTest::newRow("edtItemNm") << "edtItemNm" << "부위및 등급위치" << "부위및등급";
        QTest::newRow("edtBaseWt") << "edtBaseWt" << "내용량위치" << "내용량";
        QTest::newRow("Panel6") << "Panel6" << "원산지위치" << "원산지";
        QTest::newRow("edtMpDt") << "edtMpDt" << "제조일위치" << "제조일";
        QTest::newRow("Distribution") << "Distribution" << "유통기한위치" << "유통기간";
        QTest::newRow("edtIndividual") << "edtIndividual" << "식별번호위치" << "식별번호";
        QTest::newRow("edtClass_cd") << "edtClass_cd" << "식별번호바코드위치" << "개체바코드";
        QTest::newRow("edtLabelNo") << "edtLabelNo" << "번호위치" << "라벨번호";
        QTest::newRow("Panel14") << "Panel14" << "도축장명위치" << "도축장명";
        QTest::newRow("Panel13") << "Panel13" << "사업자번호위치" << "사업자번호";
        QTest::newRow("Barcode_Left") << "Barcode_Left" << "바코드LEFT위치" << "바코드왼쪽";
        QTest::newRow("Barcode_Up") << "Barcode_Up" << "바코드UP위치" << "바코드윗쪽";
        QTest::newRow("TotalMove") << "TotalMove" << "전체이동위치" << "전체이동";
    }
    void editorFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QString, section);
        // The file holds only this field's section, with 11 and 22.
        TestSupport::writeFile(ini(), (QStringLiteral("[") + section + QStringLiteral("]\nX=11\nY=22\n")).toUtf8());
        // The editor's fields show their position in the global InputBoxForm, so the box must
        // exist before a field is touched.
        InputBoxForm = new TInputBoxForm;
        TfrmNewLabelFormSetting f;
        f.show();  // loads the layout
        QCOMPARE(f.windowTitle(), QStringLiteral("라벨지 설정"));
        // The outline starts 41 below the mock-up's top and stays inside it.
        QCOMPARE(f.Shape1->y(), 41);
        // The outline's bottom edge must lie above the mock-up's height, and the outline must be
        // taller than 400.
        QVERIFY(f.Shape1->geometry().bottom() < f.Shape1->parentWidget()->height());
        QVERIFY(f.Shape1->height() > 400);
        auto *p = f.findChild<TouchPanel *>(field);
        QVERIFY(p);
        // Each field's text must contain a '*'.
        QVERIFY(p->text().contains(QLatin1Char('*')));
        // The scripted answer "120,-45" fills X and Y and confirms; a negative Y is accepted.
        DialogScript::answer(QStringLiteral("120,-45"));
        QTest::mouseClick(p, Qt::LeftButton);
        QCOMPARE(DialogScript::shown().size(), 1);
        const ShownDialog box = DialogScript::shown()[0];
        QCOMPARE(box.kind, QStringLiteral("InputBoxForm"));
        QCOMPARE(box.title, title);
        // The box records the two values as separate lines.
        QCOMPARE(box.lines, (QStringList{QStringLiteral("120"), QStringLiteral("-45")}));
        IniFile saved(ini());
        QCOMPARE(saved.readString(section, QStringLiteral("X")), QStringLiteral("120"));
        QCOMPARE(saved.readString(section, QStringLiteral("Y")), QStringLiteral("-45"));
        // After saving, the file has 14 sections: every editable position is written, not only the
        // one touched.
        QCOMPARE(saved.sections().size(), 14);
    }

    void editorShowsCurrentValues()
    {
        TestSupport::writeFile(ini(), QStringLiteral("[내용량]\nX=11\nY=22\n").toUtf8());
        InputBoxForm = new TInputBoxForm;
        TfrmNewLabelFormSetting f;
        f.show();
        QStringList shownValues;
        QString hint = QStringLiteral("not cleared");
        // The lambda reads the values the box opened with and its OK tooltip, then closes it as
        // the frame's close box does.
        DialogScript::act([&](QDialog *d) {
            auto *b = static_cast<TInputBoxForm *>(d);
            shownValues = QStringList{b->XLength->text(), b->YLength->text()};
            hint = b->OkButton->toolTip();
            b->close();  // the frame's close box
        });
        InputBoxForm->OkButton->setToolTip(QStringLiteral("OK"));  // left from an earlier edit
        QTest::mouseClick(f.edtBaseWt, Qt::LeftButton);
        QCOMPARE(shownValues, (QStringList{QStringLiteral("11"), QStringLiteral("22")}));
        QCOMPARE(hint, QString());
        // Closing without saving leaves the loaded 11,22 in memory.
        QCOMPARE(LabelInfo.NetWeight, (TLabelPos{11, 22}));
    }

    // Cancel, the close box and a value that is not a whole number change nothing.
    void editorChangesNothingUnlessConfirmed_data()
    {
        // Cancel and CloseBox are DialogScript's answers for those two ways out. A value that is
        // not a whole number brings a second dialog that quotes the offending part; an empty X is
        // quoted as ''.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << DialogScript::Cancel << QString();
        QTest::newRow("close box") << DialogScript::CloseBox << QString();
        QTest::newRow("decimal") << "1.5,7" << "'1.5'은(는) 정수가 아닙니다.";
        QTest::newRow("letters") << "7,A" << "'A'은(는) 정수가 아닙니다.";
        QTest::newRow("empty") << ",7" << "''은(는) 정수가 아닙니다.";
    }
    void editorChangesNothingUnlessConfirmed()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        const QByteArray before = QStringLiteral("[원산지]\nX=3\nY=4\n").toUtf8();
        TestSupport::writeFile(ini(), before);
        InputBoxForm = new TInputBoxForm;
        TfrmNewLabelFormSetting f;
        f.show();
        DialogScript::answer(answer);
        QTest::mouseClick(f.Panel6, Qt::LeftButton);
        QCOMPARE(LabelInfo.Origin, (TLabelPos{3, 4}));
        QFile file(ini());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        const QList<ShownDialog> shown = DialogScript::shown();
        // Only the input box is shown, or the input box followed by the message.
        QCOMPARE(shown.size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty())
            QCOMPARE(shown[1].lines.value(0), message);
    }

    // A save whose bytes do not all reach the disk leaves CONFIG.INI whole, byte for byte, and the editor says why.
    void refusedSaveLeavesTheFileWhole()
    {
        QByteArray before;
        // The file holds three sections followed by a comment line of 2000 'x', so any save of it
        // exceeds the 1000-byte limit.
        for (const char *section : {"원산지", "내용량", "제조일"})
            before += QStringLiteral("[%1]\nX=3\nY=4\n").arg(QString::fromUtf8(section)).toUtf8();
        before += "; " + QByteArray(2000, 'x') + "\n";
        TestSupport::writeFile(ini(), before);
        InputBoxForm = new TInputBoxForm;
        TfrmNewLabelFormSetting f;
        f.show();
        DialogScript::answer(QStringLiteral("120,45"));
        {
            // The limit is scoped to this block, so it applies only to the click that saves.
            const FileSizeLimit limit(1000);
            QTest::mouseClick(f.Panel6, Qt::LeftButton);
        }
        QFile file(ini());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refused save must leave CONFIG.INI byte for byte as it was.
        QCOMPARE(file.readAll(), before);
        const QList<ShownDialog> shown = DialogScript::shown();
        QCOMPARE(shown.size(), 2);
        // The second dialog names the file and gives, on its second line, the path and the reason.
        QCOMPARE(shown[1].lines, (QStringList{QStringLiteral("CONFIG.INI에 저장하지 못했습니다!"),
                                              ini() + QStringLiteral(": 파일 크기 한도를 넘었습니다.")}));
    }

    // The input box with real touches: the keypad fills a value, "Cancel" from the keypad keeps it, 저장 confirms.
    void inputBoxWithTheKeypad()
    {
        // The box lives on the stack and is passed to EditPositionInBox, which runs it modally and
        // writes back into x and y.
        TInputBoxForm box;
        int x = 10, y = 20;
        QString xAfterPad, yAfterPad;
        DialogScript::act([&](QDialog *d) {
            auto *b = static_cast<TInputBoxForm *>(d);
            // Touching XLength opens the keypad, which takes the first scripted answer, "250".
            // Touching YLength opens it again, and "Cancel" leaves Y at 20. The two answer calls
            // must come in this order.
            QTest::mouseClick(b->XLength, Qt::LeftButton);
            QTest::mouseClick(b->YLength, Qt::LeftButton);
            xAfterPad = b->XLength->text();
            yAfterPad = b->YLength->text();
            QTest::mouseClick(b->OkButton, Qt::LeftButton);
        });
        DialogScript::answer(QStringLiteral("250"));
        DialogScript::answer(QStringLiteral("Cancel"));
        QVERIFY(EditPositionInBox(&box, QStringLiteral("제품명위치"), x, y));
        QCOMPARE(xAfterPad, QStringLiteral("250"));
        QCOMPARE(yAfterPad, QStringLiteral("20"));
        QCOMPARE(x, 250);
        QCOMPARE(y, 20);
        // After 저장, the OK tooltip reads "OK", and X is right-aligned.
        QCOMPARE(box.OkButton->toolTip(), QStringLiteral("OK"));
        QCOMPARE(box.XLength->alignment() & Qt::AlignRight, Qt::AlignRight);

        // 취소 with real touches: both values "0", the hint empty, nothing taken.
        DialogScript::act([](QDialog *d) { QTest::mouseClick(static_cast<TInputBoxForm *>(d)->CancelButton, Qt::LeftButton); });
        // With 취소, EditPositionInBox returns false and x keeps the 250 from the previous call,
        // while the fields show "0" and the hint is empty.
        QVERIFY(!EditPositionInBox(&box, QStringLiteral("제품명위치"), x, y));
        QCOMPARE(box.XLength->text(), QStringLiteral("0"));
        QCOMPARE(box.OkButton->toolTip(), QString());
        QCOMPARE(x, 250);
    }
};

QTEST_MAIN(TestLabelConfig)
#include "tst_labelconfig.moc"
