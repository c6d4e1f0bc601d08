// The panel window offscreen: the device grid's captions and texts, editing
// through the navigator, the close box, the closing question and sequence.
// VELKORA_PANEL_EKRAN=FILE.png saves a picture of the window.

#include "UcUcaYardimcilari.h"
#include "data/CihazDeposu.h"
#include "panel/CihazModeli.h"
#include "panel/PanelServisi.h"
#include "panel/Tpanelform.h"
#include "tests/support/TestVeritabani.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velkora::test {
namespace {

using panel::CihazModeli;

// Fixture for the window tests. Each test adds its device rows with cihaz() first, then loads them
// into a bare CihazModeli or starts a PanelServisi that reads them. The grid checks therefore
// depend on rows being inserted before the load or before baslat().
class PanelPencere : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // The ids are fixed because cihaz() refers to groups by number. A device given any other
        // group, such as 0, has no name to show in the Kapı Grubu column.
        sql(QStringLiteral("insert into kapi_gruplari (id, kapi_adi) values (1, 'Ana Kapı'), (2, 'Havuz')"));
    }
    // The parameter order is not the column order: tip and port come early in the call, but the
    // bound list follows the statement, so keep the two in step when adding a column. tip 1 shows
    // as Ethernet and 2 as Comm Port; yon 1 is Giriş and 2 is Çıkış. Every row gets makineno 3 and
    // baudrate 2.
    void cihaz(int no, int tip, int port, int yon, int grup, int aktif, int durum, quint16 ipport = 4370) {
        sql(QStringLiteral("insert into cihazlar (cihazno, cihazadi, cihazadres, giris_cikis, kapi_grubu, aktif, "
                           "baglantitipi, ipadres, ipport, portno, makineno, baudrate, durum) "
                           "values (?, ?, 99, ?, ?, ?, ?, '127.0.0.1', ?, ?, 3, 2, ?)"),
            {no, QStringLiteral("Turnike %1").arg(no), yon, grup, aktif, tip, ipport, port, durum});
    }
};

TEST_F(PanelPencere, GridBasliklariVeMetinleri) {
    // Device 2 goes in before device 1, so rows coming back in cihazno order cannot be an accident
    // of insertion order.
    cihaz(2, 2, 2, 2, 2, 0, 2);
    cihaz(1, 1, 1, 1, 1, 1, 1);
    // The blank case: group 0 matches no kapi_gruplari row and durum 0 has neither text nor icon.
    cihaz(3, 1, 4, 1, 0, 1, 0);
    CihazModeli m;
    m.yukle(CihazDeposu(db_).oku());
    QStringList basliklar;
    for (int c = 0; c < m.columnCount(); ++c) basliklar << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(basliklar, (QStringList{"Aktif", "Cz.No", "Cihaz Adı", "Bağlan.Tipi", "Mk.No", "Port", "Baudrate", "IP Adres",
                                      "IP Port", "Gir/Çık Durum", "Kapı Grubu", "Durum"}));
    ASSERT_EQ(m.rowCount(), 3);
    auto metin = [&](int r, int c) { return m.data(m.index(r, c), Qt::DisplayRole).toString(); };
    // Ordered by cihazno.
    EXPECT_EQ(metin(0, CihazModeli::CzNo), QStringLiteral("1"));
    EXPECT_EQ(metin(1, CihazModeli::CzNo), QStringLiteral("2"));
    EXPECT_EQ(metin(0, CihazModeli::BaglantiTipi), QStringLiteral("Ethernet"));
    EXPECT_EQ(metin(1, CihazModeli::BaglantiTipi), QStringLiteral("Comm Port"));
    EXPECT_EQ(metin(1, CihazModeli::Port), QStringLiteral("Com2"));
    // Device 3 is an Ethernet device, yet its portno 4 still shows as Com4: the caption follows
    // portno, not the connection type.
    EXPECT_EQ(metin(2, CihazModeli::Port), QStringLiteral("Com4"));
    // The column stores a code, not a speed: the 2 inserted by cihaz() is displayed as 19200.
    EXPECT_EQ(metin(0, CihazModeli::Baudrate), QStringLiteral("19200"));
    EXPECT_EQ(metin(0, CihazModeli::GirCik), QStringLiteral("Giriş"));
    EXPECT_EQ(metin(1, CihazModeli::GirCik), QStringLiteral("Çıkış"));
    EXPECT_EQ(metin(0, CihazModeli::KapiGrubu), QStringLiteral("Ana Kapı"));
    EXPECT_EQ(metin(1, CihazModeli::KapiGrubu), QStringLiteral("Havuz"));
    EXPECT_EQ(metin(2, CihazModeli::KapiGrubu), QString());
    EXPECT_EQ(metin(0, CihazModeli::Durum), QStringLiteral("Bağlantı Kuruldu"));
    EXPECT_EQ(metin(1, CihazModeli::Durum), QStringLiteral("Bağ. Kurulamadı"));
    EXPECT_EQ(metin(2, CihazModeli::Durum), QString());
    EXPECT_FALSE(m.data(m.index(0, CihazModeli::Durum), Qt::DecorationRole).isNull());
    EXPECT_TRUE(m.data(m.index(2, CihazModeli::Durum), Qt::DecorationRole).isNull());
    EXPECT_EQ(m.data(m.index(0, CihazModeli::Aktif), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m.data(m.index(1, CihazModeli::Aktif), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    for (int c : {CihazModeli::GirCik, CihazModeli::KapiGrubu, CihazModeli::Durum})
        EXPECT_FALSE(m.flags(m.index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(m.flags(m.index(0, CihazModeli::IpAdres)) & Qt::ItemIsEditable);
}

// The same edits are made twice, first dropped with iptal() and then saved, so the second half
// also shows that a cancelled model can be edited again.
TEST_F(PanelPencere, NavigatorKaydetVeIptal) {
    cihaz(1, 1, 1, 1, 1, 1, 1);
    CihazModeli m;
    m.yukle(CihazDeposu(db_).oku());
    ASSERT_TRUE(m.setData(m.index(0, CihazModeli::CihazAdi), QStringLiteral("Ön \"Kapı\""), Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(0, CihazModeli::Aktif), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(m.duzenleniyor());
    m.iptal();
    EXPECT_FALSE(m.duzenleniyor());
    EXPECT_EQ(m.data(m.index(0, CihazModeli::CihazAdi), Qt::DisplayRole).toString(), QStringLiteral("Turnike 1"));

    ASSERT_TRUE(m.setData(m.index(0, CihazModeli::CihazAdi), QStringLiteral("Ön \"Kapı\""), Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(0, CihazModeli::Aktif), Qt::Unchecked, Qt::CheckStateRole));
    // EditRole takes the stored code, so 5 must reach the baudrate column unchanged.
    ASSERT_TRUE(m.setData(m.index(0, CihazModeli::Baudrate), 5, Qt::EditRole));
    // The list is taken once and used for both steps. kaydedildi() comes only after kaydet() has
    // succeeded; called earlier, it would end the editing state while the table still held the old
    // values.
    const QList<panel::CihazSatiri> degisen = m.degisenler();
    ASSERT_TRUE(CihazDeposu(db_).kaydet(degisen));
    m.kaydedildi(degisen);
    EXPECT_FALSE(m.duzenleniyor());
    EXPECT_EQ(deger(QStringLiteral("select cihazadi from cihazlar where cihazno = 1")).toString(),
              QStringLiteral("Ön \"Kapı\""));
    EXPECT_EQ(deger(QStringLiteral("select aktif from cihazlar where cihazno = 1")).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("select baudrate from cihazlar where cihazno = 1")).toInt(), 5);
    // Read-only columns cannot be changed.
    EXPECT_FALSE(m.setData(m.index(0, CihazModeli::Durum), 1, Qt::EditRole));
}

// The window's navigator saves through the service's database worker; the grid
// never runs a statement itself.
TEST_F(PanelPencere, NavigatorKaydiVeritabaniIscisindenGecer) {
    // Both devices are inactive, so no simulated terminal is needed.
    cihaz(1, 1, 1, 1, 1, 0, 0);
    cihaz(2, 1, 1, 1, 2, 0, 0);
    panel::PanelServisi servis(iniKlasoru(), QString());
    ASSERT_EQ(servis.baslat(QStringLiteral("6.1.0.0")), panel::PanelServisi::Baslangic::Tamam);
    panel::Tpanelform pencere(servis);
    CihazModeli *m = pencere.model();
    // The service delivers the rows after baslat() has returned, and index(1, ...) is only valid
    // once both are in the model.
    ASSERT_TRUE(bekle([&] { return m->rowCount() == 2; }, 10000));
    ASSERT_TRUE(m->setData(m->index(1, CihazModeli::IpAdres), QStringLiteral("10.0.0.9"), Qt::EditRole));
    // The navigator button is found by its tooltip, so changing that text breaks this lookup.
    QToolButton *kaydet = nullptr;
    for (auto *d : pencere.findChildren<QToolButton *>())
        if (d->toolTip() == QStringLiteral("Kaydet")) kaydet = d;
    ASSERT_NE(kaydet, nullptr);
    kaydet->click();
    // The click only starts the save. The end of the editing state marks its completion, so the
    // table is not queried before then.
    ASSERT_TRUE(bekle([&] { return !m->duzenleniyor(); }, 10000));
    EXPECT_EQ(deger(QStringLiteral("select ipadres from cihazlar where cihazno = 2")).toString(),
              QStringLiteral("10.0.0.9"));
    // The untouched row keeps its address, which shows that the update is limited to the edited
    // device.
    EXPECT_EQ(deger(QStringLiteral("select ipadres from cihazlar where cihazno = 1")).toString(),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m->data(m->index(1, CihazModeli::IpAdres), Qt::DisplayRole).toString(), QStringLiteral("10.0.0.9"));
}

TEST_F(PanelPencere, PencereKapanisSorusuVeKapanis) {
    ZkSimSureci sim({"--terminals", "2"});
    ASSERT_TRUE(sim.hazir());
    cihaz(1, 1, 1, 1, 1, 1, 0, sim.port(1));
    cihaz(2, 1, 1, 2, 2, 1, 0, sim.port(2));
    cihaz(3, 2, 3, 1, 1, 0, 0);
    const QString klasor = iniKlasoru(QStringLiteral("[Ayarlar]\nElleKapiAc=1\n"));

    panel::PanelServisi servis(klasor, QStringLiteral("Merkez"));
    ASSERT_EQ(servis.baslat(QStringLiteral("6.1.0.0")), panel::PanelServisi::Baslangic::Tamam);
    panel::Tpanelform pencere(servis);
    pencere.show();
    EXPECT_TRUE(pencere.windowTitle().startsWith(QStringLiteral("Velkora Panel Merkez ")));
    CihazModeli *m = pencere.model();
    // Devices 1 and 2 reach their simulated terminals and go to 1. Device 3 is inactive, starts at
    // 0 and is expected to become 2.
    ASSERT_TRUE(
        bekle([&] { return m->rowCount() == 3 && m->durum(0) == 1 && m->durum(1) == 1 && m->durum(2) == 2; }, 20000));
    bool kapiDugmesiVar = false;
    // findChildren also returns hidden buttons, so finding the caption is not enough; isVisibleTo
    // decides.
    for (auto *d : pencere.findChildren<QPushButton *>())
        if (d->text() == QStringLiteral("Kapıyı Aç")) kapiDugmesiVar = d->isVisibleTo(&pencere);
    EXPECT_TRUE(kapiDugmesiVar);

    // "Kapıyı Aç" on the connected first row releases its door.
    pencere.grid()->setCurrentIndex(m->index(0, 0));
    // The button acts on the grid's current row, so the row must be selected before the call. The
    // release is then read from the simulator, as it arrives there some time later.
    pencere.KapiAcButonClick();
    ASSERT_TRUE(bekle([&] { return !sim.durum(1)[QStringLiteral("doors")].toArray().isEmpty(); }, 5000));

    if (const QByteArray yol = qgetenv("VELKORA_PANEL_EKRAN"); !yol.isEmpty()) {
        pencere.grid()->resizeColumnsToContents();
        pencere.grab().save(QString::fromLocal8Bit(yol));
    }

    // The close box only hides the window.
    pencere.close();
    EXPECT_FALSE(pencere.isVisible());
    EXPECT_FALSE(servis.kapaniyor());
    pencere.GosterClick();
    EXPECT_TRUE(pencere.isVisible());

    // No to the question: everything keeps running.
    pencere.setSoru([] { return false; });
    // setSoru supplies the answer to the closing question, so no dialog waits for a user. It has
    // to be set before the click that asks.
    pencere.CikisButonClick();
    EXPECT_FALSE(servis.kapaniyor());

    bool kapandi = false;
    // Connected before the click so that the signal cannot be missed. kapaniyor() is already true
    // when the click returns, while kapandi comes later, during the wait.
    QObject::connect(&servis, &panel::PanelServisi::kapandi, [&] { kapandi = true; });
    pencere.setSoru([] { return true; });
    pencere.CikisButonClick();
    EXPECT_TRUE(servis.kapaniyor());
    ASSERT_TRUE(bekle([&] { return kapandi; }, 15000));
    // Read only after kapandi, when both connected terminals must have had their closing step.
    EXPECT_EQ(sim.durum(1)[QStringLiteral("closing")].toInt(), 1);
    EXPECT_EQ(sim.durum(2)[QStringLiteral("closing")].toInt(), 1);
}

TEST_F(PanelPencere, VeritabaniKesintisiPenceredeGorunur) {
    cihaz(1, 1, 1, 1, 1, 0, 0);
    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    QTemporaryDir klasor;
    // The service is pointed at the relay's port, so cutting the relay takes the database away
    // from the panel while the server itself keeps running.
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, role.port()));
    panel::PanelServisi servis(klasor.path(), QString());
    ASSERT_EQ(servis.baslat(QStringLiteral("6.1.0.0")), panel::PanelServisi::Baslangic::Tamam);
    panel::Tpanelform pencere(servis);
    pencere.show();
    // Returns the text of the first visible label that mentions the database, or an empty string.
    // Hidden labels are skipped, so leftover text in one does not count as a warning.
    auto uyari = [&]() -> QString {
        for (auto *e : pencere.findChildren<QLabel *>())
            if (e->isVisibleTo(&pencere) && e->text().contains(QStringLiteral("Veritabanı"))) return e->text();
        return {};
    };
    // The inactive device reaching 2 shows that the service is up and its state has reached the
    // grid; only then does the absence of a warning mean anything.
    ASSERT_TRUE(bekle([&] { return pencere.model()->durum(0) == 2; }, 20000));
    EXPECT_TRUE(uyari().isEmpty());

    role.kes();
    ASSERT_TRUE(bekle([&] { return !uyari().isEmpty(); }, 15000));
    EXPECT_TRUE(uyari().contains(QStringLiteral("yeniden bağlanılıyor"))) << uyari().toStdString();
    // The grid keeps its rows while the server is away.
    EXPECT_EQ(pencere.model()->rowCount(), 1);

    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(bekle([&] { return uyari().isEmpty(); }, 20000));
    EXPECT_TRUE(servis.veritabaniBagli());
}

TEST_F(PanelPencere, BaslangictaSunucuYoksaPencereSoyler) {
    VeritabaniRolesi role(ayar_.server, quint16(ayar_.port));
    // The port is noted while the relay is open, because the ini file must name the port that
    // role.ac() opens again later.
    const quint16 port = role.port();
    role.kes();
    QTemporaryDir klasor;
    ASSERT_TRUE(roleIniYaz(klasor.path(), ayar_, port));
    panel::PanelServisi servis(klasor.path(), QStringLiteral("Merkez"));
    // VeritabaniYok is not final: the window is still built on this service, which must connect by
    // itself once the relay is back.
    ASSERT_EQ(servis.baslat(QStringLiteral("6.1.0.0")), panel::PanelServisi::Baslangic::VeritabaniYok);
    panel::Tpanelform pencere(servis);
    pencere.show();
    bool uyariVar = false;
    for (auto *e : pencere.findChildren<QLabel *>())
        if (e->isVisibleTo(&pencere) && e->text().contains(QStringLiteral("Veritabanına bağlanılamadı"))) uyariVar = true;
    EXPECT_TRUE(uyariVar);
    // No title of its own until the database is there.
    EXPECT_EQ(pencere.windowTitle(), QStringLiteral("Velkora Panel"));
    EXPECT_EQ(pencere.model()->rowCount(), 0);
    ASSERT_TRUE(role.ac());
    ASSERT_TRUE(bekle([&] { return servis.veritabaniBagli(); }, 20000));
    EXPECT_TRUE(pencere.windowTitle().startsWith(QStringLiteral("Velkora Panel Merkez ")));
}

} // namespace
} // namespace velkora::test

int main(int argc, char **argv) {
    // Must be set before QApplication is constructed, since the platform plugin is chosen there. A
    // value already in the environment wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
