#pragma once

// What the test files hold: the main database of the earlier program in its
// current and older layout, a table of every Jet type, and generated load-test
// databases. tests/fixtures/jet/README.md lists the committed files' rows.

#include "JetWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace qern::jet {

enum class MainLayout { Current, Older };

// ZeCust, ZeData, ZePro and ZePrDt as the earlier program laid them out.
QList<TableDef> MainTables(MainLayout layout);

// Day count since 30 Dec 1899, the time of day as fraction: Jet's date/time.
double JetDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The protocol picture of the fixtures: a PNG of 64x48 pixels drawn with QImage
// and stored without compression, so that its bytes never depend on a library.
QByteArray FixturePicture();

// The long memo and OLE values of the fixtures (over 4 kB each).
QString LongMemo(int characters);
QByteArray LongBinary(int bytes, quint32 seed);

struct Fixture {
    QString FileName;
    std::function<Writer()> Make;
};
// main-current.mdb, main-older.mdb, types.mdb (Jet 4) and main-jet3.mdb (Jet 3,
// the older layout).
QList<Fixture> Fixtures();

// PATIENTS patients and MEASUREMENTS measurements spread over them, with
// pseudo-random but repeatable values, and the two fixture protocols.
Writer Bulk(int patients, int measurements, MainLayout layout);

} // namespace qern::jet
