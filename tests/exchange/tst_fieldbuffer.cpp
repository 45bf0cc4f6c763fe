// Field buffers of the exchange client: names, capacity, occurrences, realloc.
#include "exchange/Atmi.h"
#include "exchange/Fml.h"

#include <QtTest>
#include <cstring>

namespace {
// Casts the raw pointer returned by tpalloc to the field-buffer type that the fb* calls take; the
// bytes themselves are neither touched nor checked here.
FBUF *fb(char *p) { return reinterpret_cast<FBUF *>(p); }

// Puts "NAME=value" (STR), "NAME=123" (INT) or "NAME=1.5" (DBL) as the name's type asks.
int put(char *buf, const QString &entry)
{
    // The name is the text before the first '=' and the value is everything after it, so a value
    // may itself contain '='; an entry without '=' gets an empty value.
    const QString name = entry.section(QLatin1Char('='), 0, 0);
    const QString value = entry.section(QLatin1Char('='), 1);
    const FLDID key = Fldid(name.toLatin1().constData());
    // Fldtype of an unknown name is 0 (see fieldNames), so a bad name falls into the default
    // branch, and fbput then rejects the bad key with -1.
    switch (Fldtype(key)) {
    case FLD_INT: {
        // toInt gives 0 for text that is not a number, so a malformed integer is stored as 0
        // rather than failing the put.
        const qint32 v = value.toInt();
        return fbput(fb(buf), key, reinterpret_cast<const char *>(&v), 0);
    }
    case FLD_DOUBLE: {
        const double v = value.toDouble();
        return fbput(fb(buf), key, reinterpret_cast<const char *>(&v), 0);
    }
    default: {
        // Text is stored as UTF-8, so its size in the buffer counts bytes, not characters; the
        // name above goes through toLatin1 because valid field names are plain letters and digits.
        const QByteArray v = value.toUtf8();
        return fbput(fb(buf), key, v.constData(), 0);
    }
    }
}

QString get(char *buf, const char *name, int occ)
{
    // Integer and double occurrences also come back as text, as the occurrences rows show, so one
    // helper reads every field type.
    const char *p = fbgetvals(fb(buf), Fldid(name), occ);
    return p ? QString::fromUtf8(p) : QStringLiteral("<none>");
}
}

class TestFieldBuffer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A valid name is STR, INT or DBL in capitals followed by exactly three digits; every other
    // shape, including lower case, maps to type 0.
    void fieldNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("text") << "STR101" << int(FLD_STRING);
        QTest::newRow("message field") << "STR200" << int(FLD_STRING);
        QTest::newRow("integer") << "INT050" << int(FLD_INT);
        QTest::newRow("double") << "DBL108" << int(FLD_DOUBLE);
        QTest::newRow("lower case") << "str101" << 0;
        QTest::newRow("too short") << "STR10" << 0;
        QTest::newRow("too long") << "STR1011" << 0;
        QTest::newRow("not digits") << "STR1A1" << 0;
        QTest::newRow("unknown type") << "LNG101" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void fieldNames()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        const FLDID key = Fldid(name.toLatin1().constData());
        QCOMPARE(Fldtype(key), type);
        // Valid names must survive a round trip from name to key and back; invalid ones must give
        // BADFLDID.
        if (type) {
            QCOMPARE(QString::fromLatin1(Fname(key)), name);
        } else {
            QCOMPARE(key, BADFLDID);
        }
    }

    // Each occurrence costs 8 bytes + its value (text: bytes + 1 rounded up to 4; INT 4; DBL 8).
    void capacity_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("puts");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("used");
        // STR100 takes 8 plus 4 ("S10" and its terminator), so 12, and INT050 takes 12, filling 24
        // exactly; at 23 the integer no longer fits and used stays at 12.
        QTest::newRow("exact fit") << 24 << QStringList{"STR100=S10", "INT050=1859"} << QList<int>{0, 0} << 24;
        QTest::newRow("one byte short") << 23 << QStringList{"STR100=S10", "INT050=1859"} << QList<int>{0, -1}
                                        << 12;
        QTest::newRow("a failed put leaves room for a smaller one")
            << 28 << QStringList{"DBL108=2.5", "STR101=123456789", "INT001=1"} << QList<int>{0, -1, 0} << 28;
        QTest::newRow("text padded to 4") << 100 << QStringList{"STR001=abc", "STR002=abcd"} << QList<int>{0, 0}
                                          << 12 + 16;
        // Each of these syllables is 3 UTF-8 bytes: the pair needs 7 rounded up to 8, so 16, and
        // the single one 12, which would make 28 and exceed 20.
        QTest::newRow("hangul counts its UTF-8 bytes") << 20 << QStringList{"STR102=한우", "STR103=소"}
                                                       << QList<int>{0, -1} << 16;
        // Even an empty string takes 8 plus 1 rounded up to 4, so 12, which fills the buffer.
        QTest::newRow("empty text") << 12 << QStringList{"STR101=", "STR101="} << QList<int>{0, -1} << 12;
        // The failed put with the bad name uses no space, so only the 12 bytes of STR101 are
        // counted.
        QTest::newRow("bad field name") << 100 << QStringList{"XYZ101=1", "STR101=1"} << QList<int>{-1, 0} << 12;
        QTest::newRow("request of the work orders fits 4096")
            << 4096 << QStringList{"INT050=1859", "STR001=20260315", "INT005=0", "INT006=9999", "STR100=S08"}
            << QList<int>{0, 0, 0, 0, 0} << 12 + 20 + 12 + 12 + 12;
    }
    void capacity()
    {
        QFETCH(int, size);
        QFETCH(QStringList, puts);
        QFETCH(QList<int>, results);
        QFETCH(int, used);
        char *buf = tpalloc("FIELD", nullptr, size);
        QVERIFY(buf);
        QList<int> got;
        for (const QString &p : puts)
            got << put(buf, p);
        QCOMPARE(got, results);
        // The size must stay as allocated whatever the puts do, while used counts only the puts
        // that succeeded.
        QCOMPARE(fbget_fbused(fb(buf)), long(used));
        QCOMPARE(fbget_fbsize(fb(buf)), long(size));
        tpfree(buf);
    }

    void fullBufferReportsNoSpace()
    {
        char *buf = tpalloc("FIELD", nullptr, 12);
        // A 12-byte buffer holds exactly one integer occurrence; the second put must fail with
        // FBENOSPACE and leave no partial occurrence behind.
        QCOMPARE(put(buf, "INT001=1"), 0);
        QCOMPARE(put(buf, "INT002=2"), -1);
        QCOMPARE(getfberrno(), int(FBENOSPACE));
        QCOMPARE(fbkeyoccur(fb(buf), Fldid("INT002")), 0);
        tpfree(buf);
    }

    void occurrences_data()
    {
        QTest::addColumn<QStringList>("puts");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");  // occurrence 0, 1, ... then one past the last
        QTest::newRow("one field") << QStringList{"STR101=a", "STR101=b", "STR101=c"} << "STR101"
                                   << QStringList{"a", "b", "c", "<none>"};
        QTest::newRow("interleaved rows")
            << QStringList{"STR101=01", "STR102=한우", "STR101=02", "STR102=육우"} << "STR102"
            << QStringList{"한우", "육우", "<none>"};
        QTest::newRow("integers as text") << QStringList{"INT103=7", "INT103=-12"} << "INT103"
                                          << QStringList{"7", "-12", "<none>"};
        QTest::newRow("doubles as shortest text") << QStringList{"DBL108=2.5", "DBL108=0.1", "DBL108=12"}
                                                  << "DBL108" << QStringList{"2.5", "0.1", "12", "<none>"};
        QTest::newRow("absent field") << QStringList{"STR101=a"} << "STR200" << QStringList{"<none>"};
        QTest::newRow("spaces kept by the buffer") << QStringList{"STR122= 01 "} << "STR122"
                                                   << QStringList{" 01 ", "<none>"};
    }
    void occurrences()
    {
        QFETCH(QStringList, puts);
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        char *buf = tpalloc("FIELD", nullptr, 4096);
        for (const QString &p : puts)
            QCOMPARE(put(buf, p), 0);
        const QByteArray name = field.toLatin1();
        // Each values list ends with the one-past-the-last marker, so the occurrence count is one
        // less than its length.
        QCOMPARE(fbkeyoccur(fb(buf), Fldid(name.constData())), values.size() - 1);
        QStringList got;
        // Reading goes one index beyond the last occurrence to check that it gives null.
        for (int i = 0; i < values.size(); ++i)
            got << get(buf, name.constData(), i);
        QCOMPARE(got, values);
        tpfree(buf);
    }

    void reallocation_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<bool>("accepted");
        // The two puts use 24 bytes, so 24 is the smallest size a shrink may reach; 23 and 0 must
        // be refused, leaving the buffer at its old size with its content.
        QTest::newRow("grow") << 24 << 4096 << true;
        QTest::newRow("shrink to what it holds") << 4096 << 24 << true;
        QTest::newRow("shrink below what it holds") << 4096 << 23 << false;
        QTest::newRow("zero") << 4096 << 0 << false;
    }
    void reallocation()
    {
        QFETCH(int, size);
        QFETCH(int, newSize);
        QFETCH(bool, accepted);
        char *buf = tpalloc("FIELD", nullptr, size);
        QCOMPARE(put(buf, "STR100=S10"), 0);
        QCOMPARE(put(buf, "INT050=1859"), 0);
        char *again = tprealloc(buf, newSize);
        QCOMPARE(again != nullptr, accepted);
        QCOMPARE(fbget_fbsize(fb(buf)), long(accepted ? newSize : size));
        QCOMPARE(get(buf, "STR100", 0), QStringLiteral("S10"));
        QCOMPARE(get(buf, "INT050", 0), QStringLiteral("1859"));
        const long finalSize = accepted ? newSize : size;
        // A "99" entry needs 12 more bytes on top of 24, so it fits only when the final size is at
        // least 36: yes after growing to 4096 or after a refused shrink that keeps 4096, no after
        // shrinking to 24.
        QCOMPARE(put(buf, "STR101=99") == 0, finalSize >= 24 + 12);  // the room the size gives is usable
        tpfree(buf);
    }

    void initEmptiesAndKeepsSize()
    {
        char *buf = tpalloc("FIELD", nullptr, 64);
        QCOMPARE(put(buf, "STR101=01"), 0);
        // Reinitializing with the current size removes all occurrences and resets used to 0, while
        // the allocated size stays 64.
        QCOMPARE(fbinit(fb(buf), fbget_fbsize(fb(buf))), 0);
        QCOMPARE(fbkeyoccur(fb(buf), Fldid("STR101")), 0);
        QCOMPARE(fbget_fbused(fb(buf)), 0L);
        QCOMPARE(fbget_fbsize(fb(buf)), 64L);
        tpfree(buf);
    }

    void badBuffers()
    {
        // A zeroed stack array never came from tpalloc, so every call must reject it: -1 from the
        // count and size, null from the read, -1 with FBEBADBUF from the put, and null from
        // tprealloc.
        char plain[16] = {};
        QCOMPARE(fbkeyoccur(fb(plain), Fldid("STR101")), -1);
        QCOMPARE(fbget_fbsize(fb(plain)), -1L);
        QVERIFY(!fbgetvals(fb(plain), Fldid("STR101"), 0));
        QCOMPARE(fbput(fb(plain), Fldid("STR101"), "a", 0), -1);
        QCOMPARE(getfberrno(), int(FBEBADBUF));
        QVERIFY(!tprealloc(plain, 10));
        // A buffer allocated under another type name is refused by the field functions as well.
        char *start = tpalloc("TPSTART", nullptr, 100);
        QVERIFY(start);
        QCOMPARE(fbput(fb(start), Fldid("STR101"), "a", 0), -1);  // not a field buffer
        tpfree(start);
        char *freed = tpalloc("FIELD", nullptr, 100);
        tpfree(freed);
        QCOMPARE(fbkeyoccur(fb(freed), Fldid("STR101")), -1);  // a freed buffer is no buffer
        tpfree(freed);                                          // freeing twice is harmless
        // An unknown buffer type name and a zero size are both refused at allocation; the first
        // case sets TPEINVAL.
        QVERIFY(!tpalloc("CARRAY", nullptr, 100));
        QCOMPARE(gettperrno(), int(TPEINVAL));
        QVERIFY(!tpalloc("FIELD", nullptr, 0));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFieldBuffer)
#include "tst_fieldbuffer.moc"
