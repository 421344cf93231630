// qern-jetgen: writes Jet 4 (and one Jet 3) databases laid out as the earlier Windows program
// left them, to test the import with.
//
//   qern-jetgen fixtures OUTDIR
//       the small fixtures committed under tests/fixtures/jet (same bytes every run)
//   qern-jetgen bulk --patients N --measurements M [--older] OUTFILE
//       a main database for load tests

#include "Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

using namespace qern::jet;

namespace {

int usage()
{
    std::fputs("usage: qern-jetgen fixtures OUTDIR\n"
               "       qern-jetgen bulk --patients N --measurements M [--older] OUTFILE\n",
               stderr);
    return 2;
}

int fail(const QString& why)
{
    std::fprintf(stderr, "qern-jetgen: %s\n", qPrintable(why));
    return 1;
}

int writeFixtures(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    for (const Fixture& f : Fixtures()) {
        QString error;
        if (!f.Make().Write(QDir(folder).filePath(f.FileName), &error))
            return fail(error);
    }
    return 0;
}

int writeBulk(QStringList args)
{
    int patients = -1;
    int measurements = -1;
    MainLayout layout = MainLayout::Current;
    QString out;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        bool ok = true;
        if (a == QLatin1String("--patients") && !args.isEmpty())
            patients = args.takeFirst().toInt(&ok);
        else if (a == QLatin1String("--measurements") && !args.isEmpty())
            measurements = args.takeFirst().toInt(&ok);
        else if (a == QLatin1String("--older"))
            layout = MainLayout::Older;
        else if (!a.startsWith(QLatin1Char('-')) && out.isEmpty())
            out = a;
        else
            return usage();
        if (!ok)
            return usage();
    }
    if (patients < 0 || measurements < 0 || out.isEmpty() || (patients == 0 && measurements > 0))
        return usage();
    QString error;
    if (!Bulk(patients, measurements, layout).Write(out, &error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("fixtures"))
        return writeFixtures(args[1]);
    if (!args.isEmpty() && args[0] == QLatin1String("bulk"))
        return writeBulk(args.mid(1));
    return usage();
}
