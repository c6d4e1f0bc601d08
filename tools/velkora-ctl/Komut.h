#pragma once
// velkora-ctl commands. Each command file registers its commands with a static
// KomutKaydi, so adding a command means adding a file to CMakeLists.txt.

#include "data/Ayarlar.h"
#include "data/Kurulum.h"
#include "data/SemaDenetimi.h"
#include "db/Veritabani.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

namespace velkora::ctl {

enum Cikis : int {
    kTamam = 0,
    kHata = 1,        // the command failed
    kReddedildi = 2,  // refused on purpose (for example: database not empty)
    kBaglantiYok = 3, // server unreachable, login refused or database missing
    kKullanim = 64,   // unknown command or bad arguments
};

struct Baglam {
    QString ayarKlasoru;
    QStringList argumanlar; // after the command words
    QTextStream &out;
    QTextStream &err;

    VelkoraIni ini(Program program = Program::Velkora) const { return VelkoraIni::yukle(ayarKlasoru, program); }
    // Connects with the [login] settings (the first node of its list that
    // answers, named in `dugum`); on failure prints why and gives the exit code.
    std::optional<QSqlDatabase> baglan(const BaglantiAyarlari &ayar, bool veritabaniSec, int *cikis,
                                       QString *dugum = nullptr) const;
};

struct Komut {
    QStringList sozcukler; // e.g. {"db", "install"}
    QString kullanim;      // one line of help
    std::function<int(Baglam &)> isle;
    const char *ayrinti = nullptr; // the full usage "--help" prints, when one line is not enough
};

std::vector<Komut> &komutlar();

// Prints how the database compares with the defined schema, naming every table
// and column that differs; true when they are the same.
bool semaDenetiminiYaz(Baglam &b, const SemaDenetimi &denetim);

// Runs the money ledger's check on `db` and prints every broken row; the
// exit code (kHata when the check failed or found a fault). `ne` names the
// database in the error lines ("" for the configured one).
int paraDenetiminiYaz(Baglam &b, const QSqlDatabase &db, const QString &ne = {});

// The schema version these programs know, as text ("3.1.0.5"), and whether a
// stored one is newer (a database a later release has upgraded).
QString bilinenSurum();
bool surumDahaYeni(const SemaSurumBilgisi &s);

struct KomutKaydi {
    explicit KomutKaydi(Komut k) { komutlar().push_back(std::move(k)); }
};

} // namespace velkora::ctl
