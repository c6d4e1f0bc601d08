#include "automessage/MesajServisi.h"

#include "automessage/MesajFonksiyonlari.h"
#include "automessage/TekKopya.h"
#include "db/Veritabani.h"
#include "helpers/Yardimcilar.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace velkora {

const QString MesajServisi::kBaglantiHatasi =
    QStringLiteral("Veritabanına bağlantı kurulamadı. Lütfen Velkora.ini dosyasını kontrol edin");

const QString MesajServisi::kKuyrukSorgusu =
    QStringLiteral("SELECT id, Mesaj, Telefonlar, HataKodu, Durum, Tip, MesajID, TabloID, MailAdres, GonderimSekli "
                   "FROM mesaj_tampon WHERE Durum <> 1 ORDER BY id");

MesajServisi::MesajServisi(QObject *ust) : QObject(ust) {
    Timer1.setInterval(200);
    Timer2.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &MesajServisi::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &MesajServisi::Timer2Timer);
    connect(&http_, &HttpIstemci::yanitGeldi, this, &MesajServisi::HTTPGet1DoneString);
    connect(&http_, &HttpIstemci::hataOlustu, this, [](const QString &h) {
        // No reply event: the row ends through the reply time-out.
        qWarning().noquote() << "SMS ağ geçidi isteği başarısız:" << h;
    });
    connect(&posta_, &QFutureWatcher<PostaSonucu>::finished, this, [this] {
        const PostaSonucu s = posta_.result();
        if (!s.tamam) qWarning().noquote() << "E-posta gönderilemedi:" << s.hata;
        epostaBitti(s.tamam);
    });
}

MesajServisi::~MesajServisi() {
    Timer1.stop();
    Timer2.stop();
    cikis_ = true;
    http_.iptalEt();
    postaIptal_->store(true);
    posta_.waitForFinished();
    tarayici_.reset();
    if (db_.isValid()) baglantiyiKapat(db_);
}

bool MesajServisi::baslat(const QString &klasor) {
    cikis_ = false;
    klasor_ = klasor;
    QFile::remove(QDir(klasor).filePath(QStringLiteral("Log.ini")));

    baglanti_ = VelkoraIni::yukle(klasor, Program::Pulsend).baglanti();
    QStringList uyarilar;
    ayar_ = MesajAyarlari::yukle(klasor, Program::Pulsend, GizliDepo(), &uyarilar);
    for (const QString &u : uyarilar) qWarning().noquote() << u;
    if (ayar_.sms.KarakterDegistir == 1) {
        ayar_.sms.Kullanici = UrlKodla(ayar_.sms.Kullanici);
        ayar_.sms.Parola = UrlKodla(ayar_.sms.Parola);
        ayar_.sms.Gonderen = UrlKodla(ayar_.sms.Gonderen);
    }

    BaglantiSonucu b = baglan(baglanti_, QStringLiteral("pulsend"));
    if (!b.tamam()) {
        qWarning().noquote() << "Veritabanı bağlantısı:" << b.mesaj;
        hata_ = kBaglantiHatasi;
        return false;
    }
    db_ = b.db;

    kilitAdi_ = tekKopyaKilidiAdi(baglanti_.database);
    QString kilitHatasi;
    switch (tekKopyaKilidiAl(db_, kilitAdi_, &kilitHatasi)) {
    case KilitDurumu::Alindi:
        break;
    case KilitDurumu::BaskasiTutuyor:
        hata_ = QStringLiteral("\"%1\" veritabanı için başka bir Pulsend zaten çalışıyor. İkinci bir kopya her mesajı "
                               "iki kez gönderirdi; bu kopya çalıştırılmadı.")
                    .arg(baglanti_.database);
        return false;
    case KilitDurumu::Hata:
        hata_ = QStringLiteral("Tek kopya kilidi alınamadı: %1").arg(kilitHatasi);
        return false;
    }

    tarayici_ = std::make_unique<PlanTarayici>(db_, ayar_.tarihSutunlari());
    try {
        for (const QString &n : tarayici_->sutunlariDogrula()) qWarning().noquote() << n;
    } catch (const VeritabaniHatasi &e) {
        hata_ = QString::fromStdString(e.what());
        return false;
    }
    qInfo().noquote() << QStringLiteral("Pulsend başladı: veritabanı %1 (%2:%3), ağ geçidi operatörü %4")
                             .arg(baglanti_.database, baglanti_.server)
                             .arg(baglanti_.port)
                             .arg(ayar_.sms.MesajOperatorNo);
    return true;
}

void MesajServisi::hizmeteBasla() {
    tik_ = 0;
    pasSayaci_ = 0;
    tekPas_ = false;
    Timer1.start();
}

void MesajServisi::tekPas() {
    tekPas_ = true;
    pasSayaci_ = 0;
    pas();
}

void MesajServisi::ProgramKapa() {
    Timer2.stop();
    Timer1.stop();
    cikis_ = true;
    emit kapaniyor();
}

void MesajServisi::Timer1Timer() {
    if (tik_ == 10) pas();
    if (++tik_ > 60) tik_ = 0;
}

void MesajServisi::Timer2Timer() {
    if (yanitTik_ == yanitSiniri_) {
        // No reply in time: the message counts as sent.
        qWarning() << "SMS ağ geçidi yanıt vermedi; satır gönderilmiş sayılıyor, id" << satirlar_.value(sira_).id;
        yanitBekleniyor_ = false;
        yanitGeldi_ = true;
        sonDurum_ = Gonderildi;
        // Abandon the request now, so the next row gets a request of its own
        // rather than being counted as sent without ever going out.
        http_.iptalEt();
        smsBitti();
        return;
    }
    ++yanitTik_;
}

void MesajServisi::HTTPGet1DoneString(const QString &govde) {
    if (!yanitBekleniyor_ || cikis_) return; // a late reply of a row that already timed out
    Timer2.stop();
    yanitBekleniyor_ = false;
    const int durum = YanitOku(ayar_.sms.MesajOperatorNo, govde);
    if (durum == Gonderilmedi) {
        // A reply that reads neither way counts as sent, as a missing one does.
        qWarning().noquote() << "SMS ağ geçidi yanıtı tanınmadı:" << govde.left(80);
        sonDurum_ = Gonderildi;
    } else {
        sonDurum_ = durum;
    }
    yanitGeldi_ = true;
    smsBitti();
}

void MesajServisi::hata(const QString &metin) {
    qWarning().noquote() << "Veritabanı hatası:" << metin;
    emit hataOlustu(metin);
}

bool MesajServisi::baglantiDenetle() {
    if (tekKopyaKilidiBizde(db_, kilitAdi_)) return true;
    // The connection (and with it the lock) was lost: open it again and take
    // the lock back, unless another instance took it in the meantime.
    db_.close();
    if (!db_.open()) {
        hata(QStringLiteral("Veritabanı bağlantısı kurulamadı: %1").arg(db_.lastError().text()));
        return false;
    }
    QString kilitHatasi;
    switch (tekKopyaKilidiAl(db_, kilitAdi_, &kilitHatasi)) {
    case KilitDurumu::Alindi:
        qInfo() << "Veritabanı bağlantısı yeniden kuruldu";
        return true;
    case KilitDurumu::BaskasiTutuyor:
        hata(QStringLiteral("Başka bir Pulsend bu veritabanında çalışmaya başladı; bu kopya mesaj göndermeyi durdurdu."));
        ProgramKapa();
        return false;
    case KilitDurumu::Hata:
        hata(QStringLiteral("Tek kopya kilidi alınamadı: %1").arg(kilitHatasi));
        return false;
    }
    return false;
}

void MesajServisi::pas() {
    Timer1.stop();
    pasSuruyor_ = true;
    if (!baglantiDenetle()) {
        pasiBitir(false);
        return;
    }
    ++pasSayaci_;
    yanitGeldi_ = false;
    satirlar_.clear();
    sira_ = 0;
    try {
        if (pasSayaci_ == 1) {
            const QDate bugun = bugun_();
            const TaramaSonucu t = tarayici_->PlanlaraBak(bugun);
            for (const QString &n : t.notlar) qWarning().noquote() << n;
            if (t.kuyrukSatiri > 0 || t.uyari > 0)
                qInfo().noquote() << QStringLiteral("Tarama %1: %2 kuyruk satırı, %3 uyarı")
                                     .arg(TarihMetni(bugun))
                                         .arg(t.kuyrukSatiri)
                                         .arg(t.uyari);
            emit taramaYapildi(t.kuyrukSatiri, t.uyari);
        }
        if (pasSayaci_ >= 3) pasSayaci_ = 0;
        QSqlQuery q = calistir(db_, kKuyrukSorgusu);
        while (q.next()) {
            KuyrukSatiri s;
            s.id = q.value(0).toInt();
            s.Mesaj = q.value(1).toString();
            s.Telefonlar = q.value(2).toString();
            s.Tip = q.value(5).toInt();
            s.MesajID = q.value(6).toInt();
            s.TabloID = q.value(7).toInt();
            s.MailAdres = q.value(8).toString();
            s.GonderimSekli = q.value(9).toInt();
            satirlar_.append(s);
        }
    } catch (const VeritabaniHatasi &e) {
        hata(QString::fromStdString(e.what()));
        pasiBitir(false);
        return;
    }
    siradaki();
}

void MesajServisi::siradaki() {
    while (!cikis_ && sira_ < satirlar_.size()) {
        const KuyrukSatiri &s = satirlar_.at(sira_);
        sonDurum_ = Gonderilmedi; // each row gets its own status, never the previous row's
        if (s.GonderimSekli == 0 || s.GonderimSekli == 2) {
            const int op = ayar_.sms.MesajOperatorNo;
            const QString govde = IstekGovdesi(ayar_.sms.MesajKalibi, ayar_.sms.Kullanici, ayar_.sms.Parola,
                                               SmsMetniHazirla(s.Mesaj), NumaralarHazirla(op, s.Telefonlar),
                                               ayar_.sms.Gonderen);
            yanitTik_ = 0;
            yanitGeldi_ = false;
            yanitBekleniyor_ = http_.gonder(ayar_.sms.Adres, govde);
            if (!yanitBekleniyor_) qWarning() << "Önceki SMS isteği sürüyor; satır zaman aşımıyla bitecek, id" << s.id;
            Timer2.start();
            return; // goes on in smsBitti()
        }
        if (s.GonderimSekli == 1) {
            if (epostaBaslat()) return;
            sonDurum_ = Reddedildi; // no usable address: nothing was sent
        }
        // E-mail without a usable address, or a method that is neither SMS nor
        // e-mail: only the after-handling of its type.
        if (!sonIslem(s)) return;
        ++sira_;
    }
    if (!cikis_) pasiBitir(true);
}

void MesajServisi::smsBitti() {
    Timer2.stop();
    if (cikis_) return;
    const KuyrukSatiri &s = satirlar_.at(sira_);
    if (s.GonderimSekli == 2 && epostaBaslat()) return;
    if (!sonIslem(s)) return;
    ++sira_;
    siradaki();
}

bool MesajServisi::epostaBaslat() {
    const KuyrukSatiri &s = satirlar_.at(sira_);
    // Both addresses must be usable; otherwise no e-mail goes for this row.
    if (!MailGecerli(ayar_.mail.Kimden) || !MailGecerli(s.MailAdres)) return false;
    const Eposta e{s.MailAdres, ayar_.mail.MailBasligi, s.Mesaj, QDateTime::currentDateTime()};
    const MailAyarlari m = ayar_.mail;
    auto iptal = postaIptal_;
    posta_.setFuture(QtConcurrent::run([m, e, iptal] { return epostaGonder(m, e, 60, iptal.get()); }));
    return true; // goes on in epostaBitti() when the worker is done
}

void MesajServisi::epostaBitti(bool gonderildi) {
    if (cikis_) return;
    const KuyrukSatiri &s = satirlar_.at(sira_);
    if (s.GonderimSekli == 1) sonDurum_ = gonderildi ? Gonderildi : Reddedildi;
    if (gonderildi) qInfo() << "E-posta gönderildi, satır" << s.id;
    if (!sonIslem(s)) return;
    ++sira_;
    siradaki();
}

bool MesajServisi::sonIslem(const KuyrukSatiri &s) {
    qInfo().noquote() << QStringLiteral("Satır %1 (tip %2, yöntem %3) işlendi, durum %4")
                             .arg(s.id)
                             .arg(s.Tip)
                             .arg(s.GonderimSekli)
                             .arg(sonDurum_);
    try {
        if (s.Tip == 0) {
            calistir(db_, QStringLiteral("UPDATE mesaj_tampon SET Durum = ? WHERE id = ?"), {sonDurum_, s.id});
        } else if (s.Tip >= 1 && s.Tip <= 7) {
            calistir(db_, QStringLiteral("UPDATE personel_mesaj SET Tarih = ? WHERE id = ?"),
                     {TarihMetni(bugun_()), s.MesajID});
            if (s.Tip == 2)
                calistir(db_, QStringLiteral("UPDATE odeme_plani SET MesajOnce = 1 WHERE id = ?"), {s.TabloID});
            else if (s.Tip == 3)
                calistir(db_, QStringLiteral("UPDATE odeme_plani SET MesajGun = 1 WHERE id = ?"), {s.TabloID});
            else if (s.Tip == 4)
                calistir(db_, QStringLiteral("UPDATE odeme_plani SET MesajSonra = 1 WHERE id = ?"), {s.TabloID});
            calistir(db_, QStringLiteral("DELETE FROM mesaj_tampon WHERE id = ?"), {s.id});
        }
    } catch (const VeritabaniHatasi &e) {
        hata(QString::fromStdString(e.what()));
        pasiBitir(false);
        return false;
    }
    return true;
}

void MesajServisi::pasiBitir(bool basarili) {
    pasSuruyor_ = false;
    satirlar_.clear();
    sira_ = 0;
    emit kuyrukDegisti();
    // After a database error the next pass tries again (and reconnects when the
    // connection was lost); the error was reported.
    if (!cikis_ && !tekPas_) Timer1.start();
    emit pasBitti(basarili);
}

} // namespace velkora
