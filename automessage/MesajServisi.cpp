#include "automessage/MesajServisi.h"

#include "automessage/MesajFonksiyonlari.h"
#include "automessage/PlanTarayici.h"
#include "automessage/TekKopya.h"
#include "db/BaglantiDenetcisi.h"
#include "db/Veritabani.h"
#include "helpers/Gunluk.h"
#include "helpers/Yardimcilar.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace velkora {

const QString MesajServisi::kBaglantiHatasi = QStringLiteral(
    "Veritabanına bağlantı kurulamadı. Lütfen Velkora.ini dosyasını kontrol edin");

const QString MesajServisi::kKuyrukSorgusu = QStringLiteral(
    "SELECT id, Mesaj, Telefonlar, HataKodu, Durum, Tip, MesajID, TabloID, MailAdres, GonderimSekli "
    "FROM mesaj_tampon WHERE Durum <> 1 ORDER BY id");

MesajServisi::MesajServisi(QObject *ust) : QObject(ust) {
    pasZamanlayici_.setInterval(200);
    yanitZamanlayici_.setInterval(100);
    connect(&pasZamanlayici_, &QTimer::timeout, this, &MesajServisi::pasZamani);
    connect(&yanitZamanlayici_, &QTimer::timeout, this, &MesajServisi::yanitZamani);
    connect(&http_, &HttpIstemci::yanitGeldi, this, &MesajServisi::smsYanitiGeldi);
    connect(&http_, &HttpIstemci::hataOlustu, this, &MesajServisi::httpHatasi);
    connect(&postaIzleyici_, &QFutureWatcher<PostaSonucu>::finished, this, [this] { epostaBitti(postaIzleyici_.result()); });
}

MesajServisi::~MesajServisi() {
    pasZamanlayici_.stop();
    yanitZamanlayici_.stop();
    cikis_ = true;
    http_.iptalEt();
    postaIptal_->store(true);
    postaIzleyici_.waitForFinished();
    tarayici_.reset();
    denetci_.reset();
}

const QSqlDatabase &MesajServisi::vt() const {
    static const QSqlDatabase bos;
    return denetci_ ? denetci_->db() : bos;
}

Sonuc<QList<KuyrukGorunumu>> MesajServisi::kuyrukGorunumu() const {
    QList<KuyrukGorunumu> satirlar;
    if (!denetci_ || !denetci_->bagli()) return satirlar;
    try {
        QSqlQuery q = calistir(vt(), kKuyrukSorgusu);
        while (q.next())
            satirlar.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toInt()});
    } catch (const VeritabaniHatasi &e) {
        return Sonuc<QList<KuyrukGorunumu>>::basarisiz(e.hata().text());
    }
    return satirlar;
}

bool MesajServisi::baslat(const QString &klasor) {
    cikis_ = false;
    klasor_ = klasor;
    QFile::remove(QDir(klasor).filePath(QStringLiteral("Log.ini")));

    baglanti_ = VelkoraIni::yukle(klasor, Program::Pulsend).baglanti();
    QStringList uyarilar;
    ayar_ = MesajAyarlari::yukle(klasor, Program::Pulsend, GizliDepo(), &uyarilar);
    for (const QString &u : uyarilar) qCWarning(lcPulsend).noquote() << u;
    if (ayar_.sms.Adres.trimmed().startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && !ayar_.sms.Parola.isEmpty())
        qCWarning(lcPulsend).noquote() << QStringLiteral(
            "SMS ağ geçidi adresi şifresiz (http://) ve bir parola ayarlı: parola ağdan "
            "açık metin gider. Ağ geçidi destekliyorsa MesajAyar.ini [MesajAyar] "
            "Adres için https:// kullanın.");
    if (ayar_.sms.MesajOperatorNo != 1 && ayar_.sms.MesajOperatorNo != 2)
        qCWarning(lcPulsend).noquote() << QStringLiteral("MesajOperatorNo %1 bilinmiyor (1 veya 2 olmalı): isteklere numara "
                                                         "konmaz, ağ geçidi yanıtları okunmaz.")
                                              .arg(ayar_.sms.MesajOperatorNo);
    QString ayracUyarisi;
    numaraAyraci_ = numaraAyraciSec(ayar_.sms.MesajOperatorNo, ayar_.sms.numaraAyraci(), &ayracUyarisi);
    if (!ayracUyarisi.isEmpty()) qCWarning(lcPulsend).noquote() << ayracUyarisi;
    if (ayar_.sms.KarakterDegistir == 1) {
        ayar_.sms.Kullanici = UrlKodla(ayar_.sms.Kullanici);
        ayar_.sms.Parola = UrlKodla(ayar_.sms.Parola);
        ayar_.sms.Gonderen = UrlKodla(ayar_.sms.Gonderen);
    }

    kilitAdi_ = tekKopyaKilidiAdi(baglanti_.database);
    denetci_ = std::make_unique<BaglantiDenetcisi>(baglanti_, QStringLiteral("pulsend"));
    // A pass reconnects by itself when it finds the lock gone (no timer retries).
    denetci_->setOtomatikYeniden(false);
    denetci_->setHazirlayici([this](const QSqlDatabase &db) -> std::optional<BaglantiDenetcisi::HazirlikHatasi> {
        kilitHatasi_.clear();
        // After a lost connection, or a start right after the previous instance
        // stopped, the server may not have ended the old session yet (its lock
        // goes with it): wait a little before deciding another instance holds it.
        const Sonuc<KilitDurumu> kilit = adliKilitAl(db, kilitAdi_, yenidenBaglanma_ ? 3 : 2);
        kilitDurumu_ = kilit ? *kilit : KilitDurumu::Hata;
        kilitHatasi_ = kilit.hata();
        switch (kilitDurumu_) {
        case KilitDurumu::Alindi: return std::nullopt;
        case KilitDurumu::BaskasiTutuyor:
            return BaglantiDenetcisi::HazirlikHatasi{QStringLiteral("başka bir Pulsend çalışıyor"), true};
        case KilitDurumu::Hata: break;
        }
        return BaglantiDenetcisi::HazirlikHatasi{kilitHatasi_, false};
    });
    kilitDurumu_ = KilitDurumu::Hata;
    const Sonuc<> acildi = denetci_->ac();
    if (!acildi) {
        if (kilitDurumu_ == KilitDurumu::BaskasiTutuyor) {
            hata_ = QStringLiteral("\"%1\" veritabanı için başka bir Pulsend zaten çalışıyor. İkinci bir kopya her mesajı "
                                   "iki kez gönderirdi; bu kopya çalıştırılmadı.")
                        .arg(baglanti_.database);
        } else if (!kilitHatasi_.isEmpty()) {
            hata_ = QStringLiteral("Tek kopya kilidi alınamadı: %1").arg(kilitHatasi_);
        } else {
            qCWarning(lcPulsend).noquote() << "Veritabanı bağlantısı:" << acildi.hata();
            hata_ = kBaglantiHatasi;
        }
        return false;
    }

    tarayici_ = std::make_unique<PlanTarayici>(vt(), ayar_.tarihSutunlari());
    try {
        for (const QString &n : tarayici_->sutunlariDogrula()) qCWarning(lcPulsend).noquote() << n;
    } catch (const VeritabaniHatasi &e) {
        hata_ = QString::fromStdString(e.what());
        return false;
    }
    // The node it works on (one of a list, or the one server).
    const QString dugum = denetci_->bagli() ? denetci_->dugum() : dugumlerMetni(baglanti_);
    qCInfo(lcPulsend).noquote() << QStringLiteral("Pulsend başladı: veritabanı %1 (%2), ağ geçidi operatörü %3")
                                       .arg(baglanti_.database, dugum)
                                       .arg(ayar_.sms.MesajOperatorNo);
    return true;
}

void MesajServisi::hizmeteBasla() {
    tik_ = 0;
    pasSayaci_ = 0;
    tekPas_ = false;
    pasZamanlayici_.start();
}

void MesajServisi::tekPas() {
    tekPas_ = true;
    pasSayaci_ = 0;
    pas();
}

void MesajServisi::ProgramKapa() {
    yanitZamanlayici_.stop();
    pasZamanlayici_.stop();
    cikis_ = true;
    emit kapaniyor();
}

void MesajServisi::pasZamani() {
    if (tik_ == 10) pas();
    if (++tik_ > 60) tik_ = 0;
}

void MesajServisi::yanitZamani() {
    if (yanitTik_ == yanitSiniri_) {
        yanitBekleniyor_ = false;
        yanitGeldi_ = true;
        // Abandon the request now, so the next row gets a request of its own.
        http_.iptalEt();
        if (!http_.istekGitti()) {
            // Still no connection: the request never left.
            smsGitmedi(QStringLiteral("%1 sn içinde bağlantı kurulamadı").arg(yanitSiniri_ / 10));
            return;
        }
        // Sent and not answered: counting it as sent avoids a second SMS.
        qCWarning(lcPulsend) << "SMS ağ geçidi yanıt vermedi; satır gönderilmiş sayılıyor, id" << satirlar_.value(sira_).id;
        ulasildi(sms_);
        sonDurum_ = Gonderildi;
        smsBitti();
        return;
    }
    ++yanitTik_;
}

void MesajServisi::smsYanitiGeldi(const QString &govde) {
    if (!yanitBekleniyor_ || cikis_) return; // a late reply of a row that already timed out
    yanitZamanlayici_.stop();
    yanitBekleniyor_ = false;
    ulasildi(sms_);
    const int op = ayar_.sms.MesajOperatorNo;
    int durum = YanitOku(op, govde);
    if (durum == Gonderilmedi) {
        if (op == 1 || op == 2) {
            // Neither "sent" nor "refused": the row is taken again at the next
            // pass, like a refused one. The reply is outside text: escaped.
            qCWarning(lcPulsend).noquote()
                << QStringLiteral("SMS ağ geçidi yanıtı tanınmadı, satır %1 reddedilmiş sayılıyor: \"%2\"")
                       .arg(satirlar_.value(sira_).id)
                       .arg(GunlukIcin(govde));
            durum = Reddedildi;
        } else {
            durum = Gonderildi; // an unknown operator's replies are not read (warned at start)
        }
    }
    sonDurum_ = durum;
    yanitGeldi_ = true;
    smsBitti();
}

void MesajServisi::httpHatasi(const QString &hata, bool gitmedi) {
    if (!yanitBekleniyor_ || cikis_) return; // an abandoned request ending late
    if (!gitmedi) {
        // The request may have reached the gateway: the reply time-out decides,
        // as for a gateway that does not answer.
        qCWarning(lcPulsend).noquote() << "SMS ağ geçidi isteği yanıtsız kaldı:" << GunlukIcin(hata);
        return;
    }
    yanitZamanlayici_.stop();
    yanitBekleniyor_ = false;
    yanitGeldi_ = true;
    smsGitmedi(hata);
}

void MesajServisi::hata(const QString &metin) {
    qCWarning(lcPulsend).noquote() << "Veritabanı hatası:" << metin;
    emit hataOlustu(metin);
}

bool MesajServisi::baglantiDenetle() {
    if (!denetci_) return false;
    if (denetci_->bagli() && tekKopyaKilidiBizde(vt(), kilitAdi_)) return true;
    // The connection (and with it the lock) was lost: open it again and take
    // the lock back, unless another instance took it in the meantime.
    tarayici_.reset();
    kilitDurumu_ = KilitDurumu::Hata;
    kilitHatasi_.clear();
    yenidenBaglanma_ = true;
    const Sonuc<> acildi = denetci_->yenidenBaglan();
    yenidenBaglanma_ = false;
    if (acildi) {
        tarayici_ = std::make_unique<PlanTarayici>(vt(), ayar_.tarihSutunlari());
        return true;
    }
    if (kilitDurumu_ == KilitDurumu::BaskasiTutuyor) {
        hata(QStringLiteral("Başka bir Pulsend bu veritabanında çalışmaya başladı; bu kopya mesaj göndermeyi durdurdu."));
        ProgramKapa();
    } else if (!kilitHatasi_.isEmpty()) {
        hata(QStringLiteral("Tek kopya kilidi alınamadı: %1").arg(kilitHatasi_));
    } else {
        hata(QStringLiteral("Veritabanı bağlantısı kurulamadı: %1").arg(acildi.hata()));
    }
    return false;
}

void MesajServisi::pas() {
    pasZamanlayici_.stop();
    pasSuruyor_ = true;
    bekleyenKaldi_ = false;
    sms_.buPas = false;
    posta_.buPas = false;
    if (!baglantiDenetle()) {
        pasiBitir(false);
        return;
    }
    // Messages that went while the database could not take their result are
    // finished first, before the scan could queue their plans again.
    if (!bekleyenSonIslemler()) return;
    ++pasSayaci_;
    yanitGeldi_ = false;
    satirlar_.clear();
    sira_ = 0;
    try {
        if (pasSayaci_ == 1) {
            const QDate bugun = bugun_();
            const TaramaSonucu t = tarayici_->PlanlaraBak(bugun);
            for (const QString &n : t.notlar) qCWarning(lcPulsend).noquote() << n;
            if (t.kuyrukSatiri > 0 || t.uyari > 0)
                qCInfo(lcPulsend).noquote() << QStringLiteral("Tarama %1: %2 kuyruk satırı, %3 uyarı")
                                                   .arg(TarihMetni(bugun))
                                                   .arg(t.kuyrukSatiri)
                                                   .arg(t.uyari);
            emit taramaYapildi(t.kuyrukSatiri, t.uyari);
        }
        if (pasSayaci_ >= 3) pasSayaci_ = 0;
        QSqlQuery q = calistir(vt(), kKuyrukSorgusu);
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
            if (sms_.dinleniyor()) {
                // The gateway cannot be reached: the row waits as it is.
                bekleyenKaldi_ = true;
                ++sira_;
                continue;
            }
            if (smsGonder(s)) return; // goes on in smsBitti() or smsGitmedi()
            if (s.GonderimSekli == 2) {
                // No number to text: the row goes on as an e-mail-only row
                // (this pass's copy only; the queue row is not changed).
                satirlar_[sira_].GonderimSekli = 1;
                continue;
            }
            sonDurum_ = Reddedildi; // nothing was sent; an immediate row keeps waiting
            if (!sonIslem(s)) return;
            ++sira_;
            continue;
        }
        if (s.GonderimSekli == 1) {
            if (posta_.dinleniyor()) {
                bekleyenKaldi_ = true;
                ++sira_;
                continue;
            }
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

bool MesajServisi::smsGonder(const KuyrukSatiri &s) {
    const int op = ayar_.sms.MesajOperatorNo;
    const NumaraListesi numaralar = NumaralarHazirla(op, s.Telefonlar, numaraAyraci_);
    const bool bilinenOperator = op == 1 || op == 2;
    if (bilinenOperator && !numaralar.atilanlar.isEmpty() && !numarasiUyarilan_.contains(s.id)) {
        numarasiUyarilan_.insert(s.id);
        qCWarning(lcPulsend).noquote() << QStringLiteral(
                                              "Satır %1: %2 telefon numarası değil, bunlara SMS gönderilmiyor: \"%3\"")
                                              .arg(s.id)
                                              .arg(numaralar.atilanlar.size())
                                              .arg(GunlukIcin(numaralar.atilanlar.join(u';'), 120));
    }
    if (bilinenOperator && numaralar.numara == 0) {
        if (numaralar.atilanlar.isEmpty() && !numarasiUyarilan_.contains(s.id)) {
            numarasiUyarilan_.insert(s.id);
            qCWarning(lcPulsend).noquote() << QStringLiteral("Satır %1: telefon numarası yok, SMS gönderilmiyor").arg(s.id);
        }
        return false;
    }
    const QString govde = IstekGovdesi(ayar_.sms.MesajKalibi, ayar_.sms.Kullanici, ayar_.sms.Parola,
                                       SmsMetniHazirla(s.Mesaj), numaralar.metin, ayar_.sms.Gonderen);
    yanitTik_ = 0;
    yanitGeldi_ = false;
    yanitBekleniyor_ = http_.gonder(ayar_.sms.Adres, govde);
    if (!yanitBekleniyor_) {
        // Not expected (an abandoned request is waited for): the row was not sent.
        smsGitmedi(QStringLiteral("önceki istek sürüyor"));
        return true;
    }
    yanitZamanlayici_.start();
    return true;
}

void MesajServisi::smsGitmedi(const QString &neden) {
    yanitZamanlayici_.stop();
    if (cikis_) return;
    // Nothing left: the row stays as it was (status, stamp, flag, queue) and is
    // tried again once the gateway answers; e-mail of a both-ways row waits too,
    // so nothing goes twice.
    bekleyenKaldi_ = true;
    ulasilamadi(sms_, neden);
    ++sira_;
    siradaki();
}

void MesajServisi::smsBitti() {
    yanitZamanlayici_.stop();
    if (cikis_) return;
    const KuyrukSatiri &s = satirlar_.at(sira_);
    if (s.GonderimSekli == 2 && s.Tip == 0 && sonDurum_ == Reddedildi) {
        // The gateway refused: the row is taken again at the next pass, and
        // its e-mail goes with the SMS that is accepted, once.
        qCInfo(lcPulsend) << "SMS reddedildi; satır" << s.id << "e-postasıyla birlikte yeniden denenecek";
    } else if (s.GonderimSekli == 2) {
        // The SMS went: the row is handled whatever becomes of the e-mail.
        if (posta_.dinleniyor())
            qCWarning(lcPulsend).noquote()
                << QStringLiteral("E-posta gönderilemedi, satır %1: SMTP sunucusu erişilemez durumda; "
                                  "satır yalnız SMS ile gönderildi")
                       .arg(s.id);
        else if (epostaBaslat()) return;
    }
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
    postaIzleyici_.setFuture(QtConcurrent::run([m, e, iptal] { return epostaGonder(m, e, 60, iptal.get()); }));
    return true; // goes on in epostaBitti() when the worker is done
}

void MesajServisi::epostaBitti(const PostaSonucu &sonuc) {
    if (cikis_) return;
    const KuyrukSatiri &s = satirlar_.at(sira_);
    if (sonuc.ulasilamadi) ulasilamadi(posta_, sonuc.hata);
    else ulasildi(posta_);
    if (sonuc.tamam) qCInfo(lcPulsend) << "E-posta gönderildi, satır" << s.id;
    else
        qCWarning(lcPulsend).noquote()
            << QStringLiteral("E-posta gönderilemedi, satır %1: %2").arg(s.id).arg(GunlukIcin(sonuc.hata));
    if (s.GonderimSekli == 1) {
        if (sonuc.ulasilamadi) {
            // Nothing was handed over: the row waits for the server.
            bekleyenKaldi_ = true;
            ++sira_;
            siradaki();
            return;
        }
        sonDurum_ = sonuc.tamam ? Gonderildi : Reddedildi;
    }
    if (!sonIslem(s)) return;
    ++sira_;
    siradaki();
}

void MesajServisi::ulasilamadi(Kanal &k, const QString &neden) {
    k.buPas = true;
    k.dinlenme = k.dinlenme > 0 ? std::min(k.dinlenme * 2, dinlenmeEnFazla_) : dinlenmeIlk_;
    k.sonraki = QDeadlineTimer(k.dinlenme);
    if (k.kesinti) return; // warned once for this outage
    k.kesinti = true;
    const QString metin = QStringLiteral("%1 ulaşılamıyor (%2); mesajlar gönderilmiş sayılmıyor, kuyrukta bekliyor ve "
                                         "yeniden denenecek.")
                              .arg(k.ad, GunlukIcin(neden));
    qCWarning(lcPulsend).noquote() << metin;
    emit kanalDurumu(metin);
}

void MesajServisi::ulasildi(Kanal &k) {
    k.dinlenme = 0;
    if (!k.kesinti) return;
    k.kesinti = false;
    qCInfo(lcPulsend).noquote() << QStringLiteral("%1 yeniden ulaşıldı").arg(k.ad);
    emit kanalDurumu(QString());
}

bool MesajServisi::sonIslem(const KuyrukSatiri &s) {
    qCInfo(lcPulsend).noquote() << QStringLiteral("Satır %1 (tip %2, yöntem %3) işlendi, durum %4")
                                       .arg(s.id)
                                       .arg(s.Tip)
                                       .arg(s.GonderimSekli)
                                       .arg(sonDurum_);
    const QDate gun = bugun_();
    try {
        sonIslemYaz(vt(), s, sonDurum_, gun);
    } catch (const VeritabaniHatasi &e) {
        // The message went: it must not go again. Its after-handling is kept
        // and written before anything else at the next pass.
        yazilacaklar_.append({s, sonDurum_, gun});
        hata(QString::fromStdString(e.what()));
        pasiBitir(false);
        return false;
    }
    return true;
}

bool MesajServisi::bekleyenSonIslemler() {
    while (!yazilacaklar_.isEmpty()) {
        const YazilacakSonIslem &y = yazilacaklar_.constFirst();
        try {
            sonIslemYaz(vt(), y.satir, y.durum, y.gun);
        } catch (const VeritabaniHatasi &e) {
            hata(QString::fromStdString(e.what()));
            pasiBitir(false);
            return false;
        }
        qCInfo(lcPulsend) << "Satır" << y.satir.id << "için bekleyen sonuç yazıldı";
        yazilacaklar_.removeFirst();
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
    if (!cikis_ && !tekPas_) pasZamanlayici_.start();
    emit pasBitti(basarili);
}

} // namespace velkora
