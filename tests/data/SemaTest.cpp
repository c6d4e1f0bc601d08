// The installed schema: defined tables column by column, archives identical to
// their live tables, built-in rows, and the install refusing a database in use.
#include "data/Kurulum.h"
#include "data/Sema.h"
#include "db/Veritabani.h"
#include "tests/support/TestVeritabani.h"

#include <QSqlQuery>

using namespace velkora;
using namespace velkora::test;

namespace {

struct Sutun {
    QString ad, tip, varsayilan, bos;
    bool operator==(const Sutun &) const = default;
};

QList<Sutun> sutunlar(const QSqlDatabase &db, const QString &tablo) {
    QSqlQuery q = calistir(db,
                           QStringLiteral("SELECT column_name, column_type, IFNULL(column_default, 'NULL'), is_nullable "
                                          "FROM information_schema.columns WHERE table_schema = DATABASE() "
                                          "AND table_name = ? ORDER BY ordinal_position"),
                           {tablo});
    QList<Sutun> liste;
    while (q.next()) liste.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return liste;
}

QStringList adlar(const QList<Sutun> &s) {
    QStringList a;
    for (const Sutun &x : s) a << x.ad;
    return a;
}

class SemaTesti : public VeritabaniTesti {};

} // namespace

TEST_F(SemaTesti, DefinedTablesHaveTheirColumnsInOrder) {
    const QList<std::pair<QString, QString>> tanimli = {
        {"personel_kartlari",
         "id kartno adi soyadi grup_kod giristarihi cikistarihi EvTel IsTel CepTel CepTel2 MailAdres EvAdres il ilce "
         "TCKimlikNo Cinsiyet Resim Dogum_Tarihi MedeniDurumu Evlilik_Yildonumu EsAdi EsSoyadi EsDogum_Tarihi Meslek "
         "OgrenimDurumu EvDurumu AylikGelir iskonto kontor KanGrubu Notlar"},
        {"personel_ilgialanlari", "id Personel_ID AlanID"},
        {"uyelik_kayitlari", "id Personel_Id Uyelik_Id Derece_Id Tarih Ucret iskonto Odenen Kalan"},
        {"odeme_plani", "id Personel_Id Uyelik_Kayit_ID Tarih Ucret Odenen Kalan MesajOnce MesajGun MesajSonra Aciklama"},
        {"odemeler", "id Personel_Id Uyelik_Kayit_ID Odeme_Plan_ID Tarih Ucret"},
        {"personel_kontor", "id personel_id tarih miktar"},
        {"personel_plan",
         "id Personel_ID KapiNo Tarihinden Tarihine TumGunler Pazartesi Sali Carsamba Persembe Cuma Cumartesi Pazar "
         "Uyelik_Kayit_ID"},
        {"ozel_izinler", "id personel_id tarih basla_saat bitis_saat cihaz parmakiziyetki kartyetki sifreyetki adet"},
        {"personel_giriscikis",
         "id personel_id tarih saat ellegiris giris_izin cihaz mesaj giris_cikis gunplan_id girisplan_tip girisplan_id "
         "kapi gecis_tip kontor"},
        {"personel_mesaj", "id Personel_ID MesajAdi Tip Tarih Saat Gun HaftaAy OzelGun_ID GonderimSekli UyariVer"},
        {"uyari_tampon", "id PersonelID Mesaj Secim Durum"},
        {"raportable", "id PersonelID AlanID Durum DurumInt Tarih KalanGun GecenGun"},
    };
    for (const auto &[tablo, beklenen] : tanimli)
        EXPECT_EQ(adlar(sutunlar(db_, tablo)), beklenen.split(u' ')) << tablo.toStdString();

    // A few types and defaults that the programs rely on.
    const auto kart = sutunlar(db_, "personel_kartlari");
    EXPECT_EQ(kart[1], (Sutun{"kartno", "varchar(16)", "''", "NO"}));
    EXPECT_EQ(kart[5], (Sutun{"giristarihi", "date", "'2000-01-01'", "NO"}));
    EXPECT_EQ(kart[6], (Sutun{"cikistarihi", "date", "NULL", "YES"}));
    EXPECT_EQ(kart[29], (Sutun{"kontor", "int(11)", "0", "YES"}));
    const auto izin = sutunlar(db_, "ozel_izinler");
    EXPECT_EQ(izin[4], (Sutun{"bitis_saat", "time", "'23:59:00'", "YES"}));
    EXPECT_EQ(sutunlar(db_, "personel_giriscikis")[13], (Sutun{"gecis_tip", "tinyint(4)", "2", "NO"}));
}

TEST_F(SemaTesti, EveryArchiveTableMatchesItsLiveTable) {
    ASSERT_EQ(arsivTablolari().size(), 10);
    for (const QString &arsiv : arsivTablolari()) {
        const QString canli = arsiv.mid(QStringLiteral("silinen_").size());
        const auto a = sutunlar(db_, arsiv), c = sutunlar(db_, canli);
        ASSERT_FALSE(c.isEmpty()) << canli.toStdString();
        EXPECT_EQ(a, c) << arsiv.toStdString();
    }
    // ... so that whole rows move both ways.
    sql("INSERT INTO personel_kartlari (kartno, adi, soyadi, kontor) VALUES ('00042', 'Ali', 'Veli', 7)");
    sql("INSERT INTO silinen_personel_kartlari SELECT * FROM personel_kartlari WHERE kartno = '00042'");
    sql("DELETE FROM personel_kartlari");
    sql("INSERT INTO personel_kartlari SELECT * FROM silinen_personel_kartlari");
    EXPECT_EQ(deger("SELECT kontor FROM personel_kartlari WHERE kartno = '00042'").toInt(), 7);
}

TEST_F(SemaTesti, BuiltInRowsAndStorage) {
    const auto surum = semaSurumu(db_);
    ASSERT_TRUE(surum.has_value());
    EXPECT_EQ(surum->metin(), "3.1.0.5");
    QSqlQuery q = sql("SELECT id, Sabit, MesajAdi FROM mesaj_tipleri ORDER BY id");
    QList<int> sabit;
    QString son;
    while (q.next()) {
        EXPECT_FALSE(q.value(2).toString().isEmpty());
        sabit << q.value(1).toInt();
        son = q.value(2).toString();
    }
    EXPECT_EQ(sabit, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(son, QStringLiteral("Üyelik Sonu"));
    EXPECT_EQ(deger("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                    "AND engine <> 'InnoDB'")
                  .toInt(),
              0);
    // Turkish text survives the round trip.
    sql("INSERT INTO gruplar (kod, grup_adi) VALUES (1, ?)", {QStringLiteral("Öğrenci Şubesi İ ı")});
    EXPECT_EQ(deger("SELECT grup_adi FROM gruplar").toString(), QStringLiteral("Öğrenci Şubesi İ ı"));
}

TEST_F(SemaTesti, MixedCaseNamesWork) {
    sql("INSERT INTO Personel_Kartlari (KartNo, Adi) VALUES ('1', 'x')");
    EXPECT_EQ(deger("SELECT PERSONEL_ID FROM Personel_GirisCikis").isValid(), false);
    EXPECT_EQ(deger("SELECT kartno FROM personel_kartlari WHERE ADI = 'x'").toString(), "1");
}

TEST_F(SemaTesti, TableDefinitionLookup) {
    EXPECT_TRUE(tabloTanimi("UYARI_TAMPON").startsWith("CREATE TABLE uyari_tampon"));
    EXPECT_TRUE(tabloTanimi("yok_boyle_tablo").isEmpty());
}

TEST_F(SemaTesti, InstallRefusesDatabaseThatHoldsTables) {
    BaglantiAyarlari sunucu = ayar_;
    BaglantiSonucu b = baglan(sunucu, "kur", false);
    ASSERT_TRUE(b.tamam());
    QString hata;
    EXPECT_EQ(veritabaniKur(b.db, ayar_.database, &hata), KurulumSonucu::ZatenDolu);
    baglantiyiKapat(b.db);
    EXPECT_EQ(deger("SELECT COUNT(*) FROM version").toInt(), 1);
}
