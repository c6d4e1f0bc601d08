/*
 * Fills the tables that the message code reads and reads back the ones it writes, so that a test
 * can describe a case in a few calls. The insert helpers return the new row's id, which tests
 * later compare with MesajID and TabloID in the queue. They do so by asking for LAST_INSERT_ID
 * right after their own insert on the same connection, so no other insert may come between. SetUp
 * must run the base class first, since the helpers work through its database.
 */
#pragma once
// A test database with helpers that write members, plans, instalments and
// membership plans straight into the tables, as the desk would.

#include "tests/support/TestVeritabani.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace velkora::test {

class MesajTesti : public VeritabaniTesti {
protected:
    void SetUp() override {
        VeritabaniTesti::SetUp();
        // Sealed passwords use a key file of the test's own, never the user's.
        qputenv("VELKORA_KEY_FILE", QDir(anahtarKlasoru_.path()).filePath(QStringLiteral("store.key")).toUtf8());
    }

    int uye(const QString &adi, const QString &soyadi, const QString &cepTel, const QString &cepTel2 = {},
            const QString &mail = {}, const QVariant &dogum = {}) {
        // Static, so card numbers go on rising from 10001 across all tests of the process and two
        // members never share one.
        static int kart = 0;
        sql(QStringLiteral("INSERT INTO personel_kartlari (kartno, adi, soyadi, CepTel, CepTel2, MailAdres, Dogum_Tarihi) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QString::number(10000 + ++kart), adi, soyadi, cepTel, cepTel2, mail, dogum});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // A plan as the desk writes it: last sent yesterday unless told otherwise.
    int plan(int personel, int tip, int gun, int gonderim = 0, int uyari = 0, int ozelGun = 0, QDate sonGonderim = {},
             const QString &ad = QStringLiteral("Plan")) {
        // Without a date the plan counts as sent on 2024-03-10, so it is still due on bugun_.
        // Passing bugun_ itself makes it already sent for that day.
        if (!sonGonderim.isValid()) sonGonderim = bugun_.addDays(-1);
        sql(QStringLiteral("INSERT INTO personel_mesaj (Personel_ID, MesajAdi, Tip, Tarih, Saat, Gun, OzelGun_ID, "
                           "GonderimSekli, UyariVer) VALUES (?, ?, ?, ?, '10:00:00', ?, ?, ?, ?)"),
            {personel, ad, tip, sonGonderim, gun, ozelGun, gonderim, uyari});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // Only kalan tells whether the instalment is open; 0 means paid. The last three values are the
    // marks that a reminder before, on or after the due day has already gone out.
    int taksit(int personel, const QDate &vade, double kalan = 100.0, int once = 0, int gun = 0, int sonra = 0) {
        sql(QStringLiteral("INSERT INTO odeme_plani (Personel_Id, Uyelik_Kayit_ID, Tarih, Ucret, Kalan, MesajOnce, "
                           "MesajGun, MesajSonra) VALUES (?, 1, ?, 100, ?, ?, ?, ?)"),
            {personel, vade, kalan, once, gun, sonra});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // Sabit is 0 here, so a type added this way is not mistaken for a built-in one such as the
    // membership end, which has Sabit 6.
    int mesajTipi(const QString &ad, int tip, const QString &kalip, const QString &ozluk = {}, const QVariant &tarih = {}) {
        sql(QStringLiteral("INSERT INTO mesaj_tipleri (MesajAdi, Tip, MesajKalip, Ozluk_Alani, Tarih, Sabit) "
                           "VALUES (?, ?, ?, ?, ?, 0)"),
            {ad, tip, kalip, ozluk, tarih});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    int kapiGrubu(const QString &ad) {
        sql(QStringLiteral("INSERT INTO kapi_gruplari (kapi_adi) VALUES (?)"), {ad});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    int uyelikPlani(int personel, int kapi, const QDate &bitis) {
        sql(QStringLiteral("INSERT INTO personel_plan (Personel_ID, KapiNo, Tarihinden, Tarihine) VALUES (?, ?, ?, ?)"),
            {personel, kapi, bitis.addYears(-1), bitis});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // Tip 0 marks an immediate message, the one kind of queue row that a plan scan leaves in
    // place.
    int anlikMesaj(const QString &mesaj, const QString &telefonlar, int gonderim = 0, const QString &mail = {}) {
        sql(QStringLiteral("INSERT INTO mesaj_tampon (Mesaj, Telefonlar, HataKodu, Durum, Tip, GonderimSekli, MailAdres) "
                           "VALUES (?, ?, 0, 0, 0, ?, ?)"),
            {mesaj, telefonlar, gonderim, mail});
        return deger(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // The fields are filled by position in kuyruk, so their order, the column order of its SELECT
    // and the value indexes there must change together.
    struct Satir {
        QString Mesaj, Telefonlar, Saat, MailAdres;
        int Tip = 0, MesajID = 0, TabloID = 0, GonderimSekli = 0, Durum = 0;
    };
    QList<Satir> kuyruk() {
        QList<Satir> liste;
        QSqlQuery q = sql(QStringLiteral("SELECT Mesaj, Telefonlar, Saat, MailAdres, Tip, MesajID, TabloID, GonderimSekli, "
                                         "Durum FROM mesaj_tampon ORDER BY id"));
        while (q.next())
            liste.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                          q.value(8).toInt()});
        return liste;
    }
    // Joins member id and text, for example "7:Ödeme günü", so one list comparison checks who is
    // warned, of what and in which order.
    QStringList uyarilar() {
        QStringList liste;
        QSqlQuery q = sql(QStringLiteral("SELECT PersonelID, Mesaj FROM uyari_tampon ORDER BY id"));
        while (q.next()) liste.append(q.value(0).toString() + u':' + q.value(1).toString());
        return liste;
    }

    // Writes MesajAyar.ini beside Velkora.ini.
    void mesajAyarYaz(const QString &klasor, const QString &metin) {
        QFile f(QDir(klasor).filePath(QStringLiteral("MesajAyar.ini")));
        // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for
        // the failure itself.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(metin.toUtf8());
    }

    // Being a Monday and the 11th, this day matches weekly plans with Gun 0 and monthly plans with
    // Gun 11.
    QDate bugun_{2024, 3, 11}; // a Monday
    // Its folder is deleted with the fixture, so a key file written during one test is gone before
    // the next one.
    QTemporaryDir anahtarKlasoru_;
};

} // namespace velkora::test
