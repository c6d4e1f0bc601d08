/*
 * Inserts the demo rows in dependency order inside one transaction and, in a separate function,
 * adds missing ini settings. Ids generated by earlier inserts are passed to later ones, so door
 * groups, member groups and schedules must come before the members, plans and payments that point
 * at them. Database errors travel as VeritabaniHatasi to a single catch, which rolls back and
 * turns them into a failed Sonuc; the settings function returns its failures directly. The two
 * functions share no state, but both depend on the column name Dogum_Tarihi, which one stores in a
 * message type and the other registers.
 */
#include "tools/velkora-ctl/DemoVerisi.h"

#include "data/Ayarlar.h"
#include "data/MesajAyarlari.h"
#include "data/ParolaOzeti.h"
#include "db/Veritabani.h"
#include "helpers/Para.h"
#include "helpers/Yardimcilar.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace velkora::ctl {
namespace {

// A small JPEG portrait in the member's own colour, for the desk's photo slots.
QByteArray demoFotografi(int n) {
    QImage resim(96, 112, QImage::Format_RGB32);
    // The hue steps by 67 degrees per member and wraps at 360: n = 0, 1, 2 give 0, 67 and 134. The
    // figure below reuses the same hue, darker and more saturated, so it stands out from this
    // background.
    resim.fill(QColor::fromHsv((n * 67) % 360, 60, 235));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((n * 67) % 360, 160, 120));
    p.drawEllipse(QPointF(48, 42), 20, 22);
    // The centre lies on the bottom edge of the 112-pixel image, so only the upper half shows,
    // from y = 70 down, as shoulders below the head, which ends at y = 64.
    p.drawEllipse(QPointF(48, 112), 40, 42);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    resim.save(&b, "JPEG", 85);
    return jpeg;
}

// One row of the member table in demoVerisiYukle. The names hold non-ASCII letters and are decoded
// as UTF-8, while kart and cep are plain digits read as Latin-1. grup takes the generated id of a
// gruplar row, not its kod.
struct Uye {
    const char *kart, *adi, *soyadi;
    int grup;
    int baslangicGun, bitisGun; // days from today; bitisGun 0 = no end date
    int kontor;
    const char *cep;
};

} // namespace

Sonuc<> demoVerisiYukle(const QSqlDatabase &db, const QDate &bugun) {
    auto T = [&](int gun) { return TarihYazi(bugun.addDays(gun)); };
    // transaction(), commit() and rollback() are not const, so they need a copy. Copies of a
    // QSqlDatabase refer to the same connection, which is why statements run through db still
    // belong to the transaction opened on baglanti.
    QSqlDatabase baglanti = db;
    try {
        // Checked before the transaction opens, so the refusal has nothing to roll back. A single
        // existing member is enough to refuse.
        QSqlQuery sayi = calistir(db, QStringLiteral("SELECT COUNT(*) FROM personel_kartlari"));
        if (sayi.next() && sayi.value(0).toInt() > 0)
            return Sonuc<>::basarisiz(QStringLiteral("veritabanında zaten üye var; demo verisi yüklenmedi"), kDemoZatenVar);
        baglanti.transaction();
        // Runs one insert and hands back its generated id. Callers that need no id, such as the
        // device rows addressed by cihazno, ignore the result.
        auto ekle = [&](const QString &komut, const QVariantList &d) {
            return calistir(db, komut, d).lastInsertId().toInt();
        };

        const QString kapiEkle = QStringLiteral(
            "INSERT INTO kapi_gruplari (kapi_adi, antipassback, Ucret, kontor) VALUES (?,?,?,?)");
        const int anaGiris = ekle(kapiEkle, {QStringLiteral("Ana Giriş"), 1, 0.0, 1});
        const int havuz = ekle(kapiEkle, {QStringLiteral("Havuz"), 0, 50.0, 2});
        const int fitness = ekle(kapiEkle, {QStringLiteral("Fitness Salonu"), 1, 30.0, 1});

        const QString cihazEkle = QStringLiteral(
            "INSERT INTO cihazlar (cihazno, cihazadi, giris_cikis, kapi_grubu, aktif, baglantitipi, ipadres, ipport, "
            "makineno, durum) VALUES (?,?,?,?,?,1,'127.0.0.1',?,1,0)");
        // Both turnstiles belong to the main entrance group and differ in giris_cikis, 1 for the
        // entrance and 2 for the exit. Each port is 4370 plus the device number. The fourth device
        // is stored with aktif 0.
        ekle(cihazEkle, {1, QStringLiteral("Ana Giriş Turnikesi"), 1, anaGiris, 1, 4371});
        ekle(cihazEkle, {2, QStringLiteral("Ana Çıkış Turnikesi"), 2, anaGiris, 1, 4372});
        ekle(cihazEkle, {3, QStringLiteral("Havuz Kapısı"), 1, havuz, 1, 4373});
        ekle(cihazEkle, {4, QStringLiteral("Fitness Kapısı"), 1, fitness, 0, 4374});

        const int yetiskin = ekle(QStringLiteral("INSERT INTO gruplar (kod, grup_adi) VALUES (1, ?)"),
                                  {QStringLiteral("Yetişkin")});
        const int ogrenci = ekle(QStringLiteral("INSERT INTO gruplar (kod, grup_adi) VALUES (2, ?)"),
                                 {QStringLiteral("Öğrenci")});
        // These are the cihazno values given above, not generated row ids. Adults get all four
        // devices; students get the first three and so have no row for the fitness door.
        for (int c : {1, 2, 3, 4})
            ekle(QStringLiteral("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (?,?)"), {yetiskin, c});
        for (int c : {1, 2, 3})
            ekle(QStringLiteral("INSERT INTO kapi_yetkileri (grup_id, cihazno) VALUES (?,?)"), {ogrenci, c});
        for (int c : {1, 2}) ekle(QStringLiteral("INSERT INTO z_kapiyetkileri (cihazno) VALUES (?)"), {c});

        const int haftaIci = ekle(QStringLiteral("INSERT INTO gunler (gun_adi) VALUES (?)"),
                                  {QStringLiteral("Hafta İçi Sabah-Akşam")});
        const int haftaSonu = ekle(QStringLiteral("INSERT INTO gunler (gun_adi) VALUES (?)"),
                                   {QStringLiteral("Hafta Sonu")});
        const QString pencereEkle = QStringLiteral(
            "INSERT INTO gun_detay (gun_id, basla, bitis, BasTolerans, SonTolerans, adet, max, kumulatif) "
            "VALUES (?,?,?,?,?,?,?,0)");
        // The weekday schedule is two rows under one gun_id, leaving 12:00 to 17:00 outside both
        // windows. The weekend schedule has a single window and is the only one with a nonzero
        // adet.
        ekle(pencereEkle, {haftaIci, "07:00:00", "12:00:00", -15, 10, 0, "02:00:00"});
        ekle(pencereEkle, {haftaIci, "17:00:00", "22:00:00", -15, 10, 0, "02:00:00"});
        ekle(pencereEkle, {haftaSonu, "09:00:00", "18:00:00", 0, 0, 100, "03:00:00"});

        const int fitnessAlan = ekle(QStringLiteral("INSERT INTO uyelik_alanlari (UyelikAdi, aciklama) VALUES (?,?)"),
                                     {QStringLiteral("Fitness"), QStringLiteral("Fitness salonu üyeliği")});
        const int yuzmeAlan = ekle(QStringLiteral("INSERT INTO uyelik_alanlari (UyelikAdi, aciklama) VALUES (?,?)"),
                                   {QStringLiteral("Yüzme"), QStringLiteral("Havuz üyeliği")});
        const QString dereceEkle = QStringLiteral(
            "INSERT INTO uyelik_dereceleri (Alan_Id, DereceAdi, ucret, aciklama) VALUES (?,?,?,'')");
        const int fitnessAylik = ekle(dereceEkle, {fitnessAlan, QStringLiteral("Aylık"), 750.0});
        // No demo membership uses the yearly degree, so its id is not kept.
        ekle(dereceEkle, {fitnessAlan, QStringLiteral("Yıllık"), 6000.0});
        const int yuzmeAylik = ekle(dereceEkle, {yuzmeAlan, QStringLiteral("Aylık"), 900.0});

        // The day offsets cover different membership states: 00104 ended five days ago, 00105
        // starts in three days and 00106 has no end date. Because 0 means no end, a row cannot
        // express an end date of today. The order matters, since later code addresses members by
        // position through id.
        const Uye uyeler[] = {
            {"00101", "Ayşe", "Yılmaz", yetiskin, -200, 165, 0, "05321112233"},
            {"00102", "Mehmet", "Demir", yetiskin, -30, 335, 10, "05331112233"},
            {"00103", "Zeynep", "Kaya", ogrenci, -10, 20, 3, "05341112233"},
            {"00104", "Ali", "Çelik", yetiskin, -400, -5, 0, "05351112233"},
            {"00105", "Elif", "Şahin", ogrenci, 3, 120, 0, "05361112233"},
            {"00106", "Burak", "Öztürk", yetiskin, -60, 0, 25, "05371112233"},
            {"00107", "Selin", "Aydın", yetiskin, -15, 75, 1, "05381112233"},
            {"00108", "Emre", "Arslan", ogrenci, -90, 275, 0, "05391112233"},
        };
        QList<int> id;
        for (const Uye &u : uyeler) {
            // The id is appended after the arguments are evaluated, so id.size() is still the
            // index of the current member. Birthdays therefore run from the 1st to the 8th of the
            // current month in 1990: seeding on 5 March gives the fifth member 1990-03-05. A
            // bitisGun of 0 binds a null QVariant, which stores NULL as the end date.
            id << ekle(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, grup_kod, giristarihi, "
                                      "cikistarihi, CepTel, MailAdres, Dogum_Tarihi, kontor) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                       {QString::fromLatin1(u.kart), QString::fromUtf8(u.adi), QString::fromUtf8(u.soyadi), u.grup,
                        T(u.baslangicGun), u.bitisGun ? QVariant(T(u.bitisGun)) : QVariant(QMetaType(QMetaType::QString)),
                        QString::fromLatin1(u.cep), QStringLiteral("%1@ornek.com.tr").arg(QString::fromLatin1(u.kart)),
                        TarihYazi(QDate(1990, bugun.month(), 1).addDays(id.size())), u.kontor});
        }

        // Entry plans: any time (TumGunler), weekday/weekend schedules, and none (credits decide).
        const QString planEkle = QStringLiteral(
            "INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine, TumGunler, Pazartesi, Sali, "
            "Carsamba, Persembe, Cuma, Cumartesi, Pazar, Uyelik_Kayit_ID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // hi fills the five weekday columns and hs the two weekend columns with a gunler id, or 0
        // for no schedule. The last argument links the plan to a membership record, with 0 for
        // none.
        auto plan = [&](int uye, int kapi, int bas, int bit, int tum, int hi, int hs, int uyelik) {
            ekle(planEkle, {uye, kapi, T(bas), T(bit), tum, hi, hi, hi, hi, hi, hs, hs, uyelik});
        };
        // The record starts with nothing paid, so Kalan is the price less the discount: 900 with
        // 90 off leaves 810. It is called before plan() because the plans store the returned id.
        auto uyelik = [&](int uye, int alan, int derece, Para ucret, Para iskonto) {
            return ekle(QStringLiteral("INSERT INTO uyelik_kayitlari (Personel_Id, Uyelik_Id, Derece_Id, Tarih, Ucret, "
                                       "iskonto, Odenen, Kalan) VALUES (?,?,?,?,?,?,0,?)"),
                        {uye, alan, derece, T(-30), ucret.sql(), iskonto.sql(), (ucret - iskonto).sql()});
        };
        const int u1 = uyelik(id[0], fitnessAlan, fitnessAylik, Para::tam(750), Para());
        plan(id[0], anaGiris, -200, 165, 1, 0, 0, u1);
        plan(id[0], fitness, -200, 165, 0, haftaIci, haftaSonu, u1);
        const int u2 = uyelik(id[1], yuzmeAlan, yuzmeAylik, Para::tam(900), Para::tam(90));
        plan(id[1], anaGiris, -30, 335, 1, 0, 0, u2);
        plan(id[1], havuz, -30, 335, 0, haftaIci, haftaSonu, u2);
        plan(id[2], anaGiris, -10, 20, 0, haftaIci, haftaSonu, 0);
        plan(id[3], anaGiris, -400, -5, 1, 0, 0, 0);
        plan(id[4], anaGiris, 3, 120, 1, 0, 0, 0);
        // Weekdays only, as the weekend schedule is 0. The members at index 5 and 6 get no plan
        // row at all and have only their credits.
        plan(id[7], anaGiris, -90, 275, 0, haftaIci, 0, 0);

        // Instalments of the two memberships, one partly paid.
        const QString taksitEkle = QStringLiteral(
            "INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Odenen, Kalan, Aciklama) VALUES (?,?,?,?,?,?,?)");
        // The instalments must add up to each membership's Kalan: two of 375 make 750, and one of
        // 810 covers 900 less 90.
        const QVariant yok = Para().sql(), taksit1 = Para::tam(375).sql(), taksit2 = Para::tam(810).sql();
        // Paid in full, so Odenen is 375 and Kalan zero. Its id is kept because the payment row
        // below refers to it. The other two instalments are open, one due in three days and one
        // two days overdue.
        const int t1 = ekle(taksitEkle, {id[0], u1, T(-30), taksit1, taksit1, yok, QStringLiteral("1. Taksit")});
        ekle(taksitEkle, {id[0], u1, T(3), taksit1, yok, taksit1, QStringLiteral("2. Taksit")});
        ekle(taksitEkle, {id[1], u2, T(-2), taksit2, yok, taksit2, QStringLiteral("1. Taksit")});
        ekle(QStringLiteral(
                 "INSERT INTO odemeler (Personel_Id, Uyelik_Kayit_ID, Odeme_Plan_ID, Tarih, Ucret) VALUES (?,?,?,?,?)"),
             {id[0], u1, t1, T(-30), taksit1});
        // Brings the membership in line with the payment just recorded: 750 less 375 leaves 375.
        // The amounts are literals here, so a change to the price or to taksit1 must be repeated
        // in this statement.
        calistir(db, QStringLiteral("UPDATE uyelik_kayitlari SET Odenen = 375, Kalan = 375 WHERE id = ?"), {u1});

        // Credit sales that make up the balances above.
        for (int i = 0; i < int(std::size(uyeler)); ++i)
            if (uyeler[i].kontor > 0)
                ekle(QStringLiteral("INSERT INTO personel_kontor (personel_id, tarih, miktar) VALUES (?,?,?)"),
                     {id[i], T(-7), uyeler[i].kontor});

        // Visitor card pool, one visitor inside with a two-hour allowance at the main entrance.
        const int ziyaretci = ekle(QStringLiteral("INSERT INTO ziyaretci_bilgileri (kimlikno, adisoyadi, firma, telefon, "
                                                  "cep, aciklama, uyari) VALUES (?,?,?,'','','',0)"),
                                   {QStringLiteral("11111111110"), QStringLiteral("Kemal Yurt"),
                                    QStringLiteral("Yurt Ltd.")});
        // cikis_durum and kartiade stay 0, which keeps the visit open. Card 90001 must be the
        // first card of the pool filled below, and the visited person is the first member.
        const int ziyaret = ekle(QStringLiteral("INSERT INTO ziyaretci_kartlari (ziyaretci_id, kartno, tarih_basla, "
                                                "saat_basla, cikis_durum, kartiade, ziyaret_edilen, aciklama) "
                                                "VALUES (?,?,?,?,0,0,?,'')"),
                                 {ziyaretci, QStringLiteral("90001"), T(0) + QStringLiteral(" 00:00:00"),
                                  QStringLiteral("00:00:00"), id[0]});
        ekle(QStringLiteral("INSERT INTO gunluk_ziyaretler (ziyaret_id, Alan_ID, sure, tarih, ucret) VALUES (?,?,?,?,0)"),
             {ziyaret, anaGiris, QStringLiteral("02:00:00"), T(0)});
        // Padding n to four digits gives 90001 to 90010. Only the first card is marked in use and
        // carries the visit's id, matching the open visit above; the others get 0 in both columns.
        for (int n = 1; n <= 10; ++n)
            ekle(QStringLiteral("INSERT INTO kartlar (kartno, durum, ziyaretno) VALUES (?,?,?)"),
                 {QStringLiteral("9%1").arg(n, 4, 10, QLatin1Char('0')), n == 1 ? 1 : 0, n == 1 ? ziyaret : 0});

        // A birthday message type and plan for the message service.
        const int dogumGunu =
            ekle(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Ozluk_Alani, Sabit) "
                                "VALUES (?,1,?,'Dogum_Tarihi',0)"),
                 {QStringLiteral("Doğum Günü"), QStringLiteral("Doğum gününüz kutlu olsun [ADI] [SOYADI]!")});
        // OzelGun_ID ties this plan to the birthday type just inserted, whose Ozluk_Alani names
        // the column that demoAyarlariYaz registers. The reminder plan after it has no such type
        // and stores 0.
        ekle(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, OzelGun_ID, "
                            "GonderimSekli, UyariVer) VALUES (?,?,5,?,'10:00:00',0,?,0,1)"),
             {id[0], QStringLiteral("Doğum Günü"), T(-1), dogumGunu});
        ekle(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, OzelGun_ID, "
                            "GonderimSekli, UyariVer) VALUES (?,?,0,?,'10:00:00',3,0,0,0)"),
             {id[0], QStringLiteral("Taksit Hatırlatma"), T(-1)});

        // What the desk shows at once: photos of three members, a few passages in
        // the movement feed and a warning for the desk.
        for (int i : {0, 1, 2})
            calistir(db, QStringLiteral("UPDATE personel_kartlari SET Resim = ? WHERE id = ?"), {demoFotografi(i), id[i]});
        const QString hareketEkle = QStringLiteral(
            "INSERT INTO hareketler (kartno, isim, tarih, saat, kapi_id, cihaz, gecisdurum, durummesaj, giris_cikis, "
            "gecis_tip) VALUES (?,?,?,?,?,?,?,?,?,2)");
        // The feed keeps card number and name as text, so these must be matched by hand with the
        // member table. The times are fixed and only the date follows bugun. Card 55555 belongs to
        // no demo member, and its row carries a different gecisdurum and durummesaj from the rest.
        ekle(hareketEkle, {QStringLiteral("00101"), QStringLiteral("Ayşe Yılmaz"), T(0), QStringLiteral("08:55:10"),
                           anaGiris, 1, 1, 1, 1});
        ekle(hareketEkle, {QStringLiteral("00102"), QStringLiteral("Mehmet Demir"), T(0), QStringLiteral("09:02:41"),
                           anaGiris, 1, 1, 1, 1});
        ekle(hareketEkle, {QStringLiteral("55555"), QStringLiteral("Tanımsız Personel"), T(0), QStringLiteral("09:05:03"),
                           anaGiris, 1, 2, 5, 1});
        ekle(hareketEkle, {QStringLiteral("00103"), QStringLiteral("Zeynep Kaya"), T(0), QStringLiteral("09:12:27"),
                           anaGiris, 1, 1, 1, 1});
        ekle(QStringLiteral("INSERT INTO uyari_tampon (PersonelID, Mesaj, Secim, Durum) VALUES (?,?,0,0)"),
             {id[0], QStringLiteral("Bugün doğum günü!")});

        // Desk users of the demo (password = user name, see README): an
        // administrator on a plain desk, a receptionist with a few rights, and a
        // device-station user for a site whose terminals the desk drives itself.
        const QString kullaniciEkle = QStringLiteral(
            "INSERT INTO users (kullanici, sifre, yetki, programyetkisi, perkart, ziyaretcitakip, raporlar, grupyetki, "
            "sirketyetki, departmanyetki, bolumyetki) VALUES (?,?,?,?,?,?,?,'Tümü','','','')");
        // After the password digest come yetki, programyetkisi, perkart, ziyaretcitakip and
        // raporlar. Both administrators have yetki 1 and the station user adds programyetkisi; the
        // receptionist has neither, only the last three.
        ekle(kullaniciEkle, {QStringLiteral("yonetici"), parolaOzeti(QStringLiteral("yonetici")), 1, 0, 0, 0, 0});
        ekle(kullaniciEkle, {QStringLiteral("resepsiyon"), parolaOzeti(QStringLiteral("resepsiyon")), 0, 0, 1, 1, 1});
        ekle(kullaniciEkle, {QStringLiteral("istasyon"), parolaOzeti(QStringLiteral("istasyon")), 1, 1, 0, 0, 0});

        // commit() reports failure by its return value, so it is turned into the exception the
        // statements use and ends in the same rollback.
        if (!baglanti.commit()) throw VeritabaniHatasi(QStringLiteral("COMMIT"), baglanti.lastError());
        return {};
    } catch (const VeritabaniHatasi &e) {
        baglanti.rollback();
        // No kind is passed, so demoSeed does not mistake this for the refusal over existing
        // members.
        return Sonuc<>::basarisiz(QString::fromStdString(e.what()));
    }
}

// Each setting is looked up before it is written, so a repeated call adds nothing twice. The two
// files are saved one after the other: if the second step fails, the first stays written.
// yapilanlar may be null and gains a line only after a successful save.
Sonuc<> demoAyarlariYaz(const QString &klasor, QStringList *yapilanlar) {
    VelkoraIni ini = VelkoraIni::yukle(klasor, Program::Velkora);
    // Tests whether the setting is present, not whether it is on, so an explicit off is left
    // alone.
    if (!ini.ayarlar().ResimGoster.has_value()) {
        if (Sonuc<> k = ini.resimGosterYaz(true); !k) return k;
        if (yapilanlar) yapilanlar->append(QStringLiteral("Velkora.ini: ResimGoster=1 (üye fotoğrafları gösterilir)"));
    }
    const QString sutun = QStringLiteral("Dogum_Tarihi");
    MesajAyarlari mesaj = MesajAyarlari::yukle(klasor, Program::Velkora);
    if (!mesaj.tarihSutunlari().contains(sutun, Qt::CaseInsensitive)) {
        QList<OzelAlan> alanlar = mesaj.secilebilirAlanlar();
        // A full list is refused before anything is saved, so no existing field is pushed out to
        // make room.
        if (alanlar.size() >= MesajAyarlari::kSecilebilirAlan)
            return Sonuc<>::basarisiz(QStringLiteral("MesajAyar.ini [OzelAlanlar] dolu; Dogum_Tarihi eklenemedi."));
        // The new field is appended to those already selected, and the whole list is saved, so the
        // site's own fields are handed back with it.
        alanlar.append({0, sutun, QStringLiteral("Doğum Tarihi")});
        if (Sonuc<> k = mesaj.ozelAlanlarKaydet(klasor, alanlar); !k) return k;
        if (yapilanlar)
            yapilanlar->append(QStringLiteral("MesajAyar.ini: [OzelAlanlar] Dogum_Tarihi (\"Doğum Günü\" mesajı için)"));
    }
    return {};
}

} // namespace velkora::ctl
