// The desk with several database nodes in [login] server: it works on the
// first that answers and tells the status bar which node that is, and that
// there is none while it looks for another.

#include "data/GizliDepo.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/main/MasaOturumu.h"
#include "tests/support/Dosya.h"
#include "tests/support/Bekleme.h"
#include "tests/support/TestVeritabani.h"

#include <QSignalSpy>

namespace velkora::test {
namespace {

using namespace velkora::desk;

// Checks what a desk session reports about its database node. Both tests write Velkora.ini through
// oturum(), connect, and compare dugumMetni() or the texts sent by dugumMetniDegisti with the real
// test server's address. A list of nodes gives a text; a single server gives an empty one.
class MasaDugumuTest : public VeritabaniTesti {
protected:
    std::unique_ptr<MasaOturumu> oturum(const QString &server) {
        BaglantiAyarlari a = ayar_;
        a.server = server;
        iniYaz(klasor_.path(), a);
        auto o = std::make_unique<MasaOturumu>(klasor_.path());
        o->setGizliDepo(GizliDepo(klasor_.filePath(QStringLiteral("store.key"))));
        return o;
    }
    QString gercek() const { return QStringLiteral("%1:%2").arg(ayar_.server).arg(ayar_.port); }
    static QString olu() { return QStringLiteral("127.0.0.1:%1").arg(kapaliPort()); }
    QTemporaryDir klasor_;
};

TEST_F(MasaDugumuTest, TheStatusTextNamesTheNodeInUseAndItsLoss) {
    // The closed port comes first, so baglan() can only succeed by moving on to the second entry.
    auto o = oturum(olu() + u',' + gercek());
    ASSERT_TRUE(o->baglan());
    EXPECT_EQ(o->dugumMetni(), QStringLiteral("Veritabanı düğümü: ") + gercek());

    QSignalSpy degisti(o.get(), &MasaOturumu::dugumMetniDegisti);
    o->baglanti().setBekleme(20, 100);
    // CONNECTION_ID() names the connection that runs it, so it must be asked on the session's own
    // handle.
    QSqlQuery no(o->baglanti().db());
    ASSERT_TRUE(no.exec(QStringLiteral("SELECT CONNECTION_ID()")) && no.next());
    sql(QStringLiteral("KILL CONNECTION %1").arg(no.value(0).toLongLong()));
    // Lets go of the result before yokla(), so that no query is still tied to the killed
    // connection while the session replaces it.
    no = QSqlQuery();
    EXPECT_FALSE(o->baglanti().yokla());
    ASSERT_GE(degisti.count(), 1);
    EXPECT_EQ(degisti.at(0).at(0).toString(), QStringLiteral("Veritabanı düğümü: bağlantı yok, başka düğüm aranıyor"));
    ASSERT_TRUE(dongudeBekle([&] { return o->bagli(); }, 10000));
    EXPECT_EQ(degisti.last().at(0).toString(), QStringLiteral("Veritabanı düğümü: ") + gercek());
}

TEST_F(MasaDugumuTest, OneServerShowsNoNode) {
    auto o = oturum(ayar_.server);
    ASSERT_TRUE(o->baglan());
    EXPECT_TRUE(o->dugumMetni().isEmpty());
}

} // namespace
} // namespace velkora::test
