/*
 * Runs the main window's polling from the user-interface thread and never reads the database
 * there: each tick queues a call to the worker, whose signals bring the result back. The feed has
 * its own timer; the photograph tick is followed by a warnings read whether it succeeded or not.
 * Flags keep one feed read and one photograph read under way at a time. Writes go through
 * AkisDeposu on the caller's connection and do block the calling thread.
 */
#include "desk/main/AnaPencereDenetcisi.h"

#include "db/BaglantiDenetcisi.h"
#include "desk/main/AkisDeposu.h"
#include "desk/main/AkisIscisi.h"
#include "helpers/Gunluk.h"

#include <QElapsedTimer>
#include <memory>

namespace velkora::desk {

AnaPencereDenetcisi::AnaPencereDenetcisi(BaglantiAyarlari okuma, BaglantiDenetcisi &baglanti,
                                         const DavranisAyarlari &ayarlar, QObject *ebeveyn)
    : QObject(ebeveyn), baglanti_(baglanti), silLimit_(std::max(1, ayarlar.HareketSilLimit)),
      silSayi_(std::max(1, ayarlar.HareketSilSayi)) {
    // The result types cross threads in queued signals, which need them registered as metatypes.
    qRegisterMetaType<AkisSonucu>();
    qRegisterMetaType<ResimSonucu>();
    qRegisterMetaType<QList<UyariSatiri>>();
    qRegisterMetaType<QSet<quint32>>();
    // Made without a parent, because QObject refuses to move a child to another thread. Its
    // deletion is tied to the thread's finished signal instead.
    isci_ = new AkisIscisi(std::move(okuma));
    isci_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, isci_, &QObject::deleteLater);
    connect(isci_, &AkisIscisi::hareketlerHazir, this, &AnaPencereDenetcisi::akisGeldi);
    connect(isci_, &AkisIscisi::resimlerHazir, this, &AnaPencereDenetcisi::resimGeldi);
    connect(isci_, &AkisIscisi::uyarilarHazir, this, &AnaPencereDenetcisi::uyariGeldi);
    thread_.setObjectName(QStringLiteral("masa-akis"));
    thread_.start();

    akisZamani_.setInterval(2000);
    connect(&akisZamani_, &QTimer::timeout, this, &AnaPencereDenetcisi::hareketYenile);
    resimZamani_.setInterval(3000);
    connect(&resimZamani_, &QTimer::timeout, this, &AnaPencereDenetcisi::resimYenile);
}

AnaPencereDenetcisi::~AnaPencereDenetcisi() {
    akisZamani_.stop();
    resimZamani_.stop();
    // Waits until the worker has closed its connection on the thread that opened it; reads queued
    // earlier are finished first. It has to come before quit(), as without a running event loop
    // the blocking call would never return.
    QMetaObject::invokeMethod(isci_, &AkisIscisi::bitir, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void AnaPencereDenetcisi::setAkisAcik(bool acik) {
    if (acik) {
        akisZamani_.start();
        // The first poll does not wait for the interval to pass.
        hareketYenile();
    } else {
        akisZamani_.stop();
    }
}

void AnaPencereDenetcisi::setResimAcik(bool acik) {
    // The wish is stored even while a warning is being removed, so that uyariKapat can restore the
    // timer from it afterwards.
    resimAcik_ = acik;
    if (acik && !kaldiriliyor_) resimZamani_.start();
    else resimZamani_.stop();
}

void AnaPencereDenetcisi::hareketYenile() {
    if (akisBekleniyor_) {
        // However many calls arrive during a poll, they add up to one more: three reads recorded
        // meanwhile cost a single extra poll.
        akisTekrar_ = true; // one more poll when this one is back
        return;
    }
    akisBekleniyor_ = true;
    QMetaObject::invokeMethod(isci_, [i = isci_, l = silLimit_, s = silSayi_] { i->hareketOku(l, s); });
}

void AnaPencereDenetcisi::akisGeldi(const AkisSonucu &r) {
    QElapsedTimer sure;
    sure.start();
    // Cleared before the signals go out, so a receiver that asks for a poll from its slot gets
    // one.
    akisBekleniyor_ = false;
    okumaSonucu(Hareketler, r.hata);
    if (r.hata.isEmpty()) emit hareketlerGeldi(r);
    sonUiUs_ = sure.nsecsElapsed() / 1000;
    enUzunUiUs_ = std::max(enUzunUiUs_, sonUiUs_);
    ++tamamlanan_;
    emit okumaBitti();
    if (akisTekrar_) {
        akisTekrar_ = false;
        hareketYenile();
    }
}

void AnaPencereDenetcisi::resimYenile() {
    // A tick that comes too early is simply dropped, as the timer brings the next one.
    if (resimBekleniyor_) return;
    resimBekleniyor_ = true;
    QSet<quint32> bilinen;
    for (auto it = resimler_.cbegin(); it != resimler_.cend(); ++it) bilinen.insert(it.key());
    QMetaObject::invokeMethod(isci_, [i = isci_, bilinen] { i->resimOku(bilinen); });
}

void AnaPencereDenetcisi::resimGeldi(const ResimSonucu &r) {
    QElapsedTimer sure;
    sure.start();
    resimBekleniyor_ = false;
    okumaSonucu(Resimler, r.hata);
    if (!r.hata.isEmpty()) {
        // The slots keep what they show; the warnings are still asked for.
        QMetaObject::invokeMethod(isci_, &AkisIscisi::uyariOku);
        return;
    }
    // Photos of the members shown stay; the rest are dropped when there are many.
    if (resimler_.size() > 200) {
        QHash<quint32, QByteArray> kalan;
        for (const ResimSlotu &s : slotlar_)
            if (resimler_.contains(s.personelId)) kalan.insert(s.personelId, resimler_.value(s.personelId));
        resimler_ = kalan;
    }
    // Stored before the slots are compared, because slotDegisti takes its photograph from
    // resimler_.
    for (int i = 0; i < r.resimIdleri.size(); ++i) resimler_.insert(r.resimIdleri[i], r.resimler.value(i));
    // With three passages returned, slots 0 to 2 are compared and 3 and 4 are cleared. An already
    // empty slot sends no signal.
    for (int n = 0; n < 5; ++n) {
        if (n < r.slotlar.size()) {
            const ResimSlotu &yeni = r.slotlar[n];
            // A slot changes only when its card changes.
            if (slotlar_[n].kartno != yeni.kartno) {
                slotlar_[n] = yeni;
                emit slotDegisti(n, yeni.kartno, yeni.isim, resimler_.value(yeni.personelId));
            }
        } else if (!slotlar_[n].kartno.isEmpty() || !slotlar_[n].isim.isEmpty()) {
            slotlar_[n] = {};
            emit slotDegisti(n, {}, {}, {});
        }
    }
    sonResimUiUs_ = sure.nsecsElapsed() / 1000;
    QMetaObject::invokeMethod(isci_, &AkisIscisi::uyariOku);
}

void AnaPencereDenetcisi::uyariGeldi(const QList<UyariSatiri> &l, const QString &hata) {
    okumaSonucu(Uyarilar, hata);
    for (const UyariSatiri &u : l) emit uyariEklendi(u);
    emit okumaBitti();
}

void AnaPencereDenetcisi::okumaSonucu(Okuma okuma, const QString &hata) {
    // Indexed by Okuma, so the names must stay in the order of that enum.
    static const std::array<QString, 3> kOkumalar = {QStringLiteral("Hareketler"), QStringLiteral("Resimler"),
                                                     QStringLiteral("Uyarılar")};
    auto metin = [](const QString &ne, const QString &neden) { return ne + QStringLiteral(" okunamadı: ") + neden; };
    QString &onceki = okumaHatalari_[okuma];
    if (onceki == hata) return; // a read failing every few seconds is logged once
    if (hata.isEmpty()) qCInfo(lcDesk).noquote() << kOkumalar[okuma] << "yeniden okunabiliyor";
    else qCWarning(lcDesk).noquote() << metin(kOkumalar[okuma], hata);
    onceki = hata;
    QString gosterilen;
    // Only the first failing read in Okuma order is shown. If the feed and the photographs both
    // fail, the window shows the feed's error, and the photographs' once the feed works again.
    for (int i = 0; i < int(okumaHatalari_.size()) && gosterilen.isEmpty(); ++i)
        if (!okumaHatalari_[i].isEmpty()) gosterilen = metin(kOkumalar[i], okumaHatalari_[i]);
    if (gosterilen == gosterilenHata_) return;
    gosterilenHata_ = gosterilen;
    emit okumaHatasi(gosterilen);
}

void AnaPencereDenetcisi::uyariKapat(quint32 id) {
    // Holds the photograph timer off until the entry is gone, even if setResimAcik(true) is called
    // meanwhile.
    kaldiriliyor_ = true;
    resimZamani_.stop();
    const Sonuc<> s = AkisDeposu(baglanti_).uyariSil(id);
    if (!s) {
        // The entry stays and the timers go on.
        kaldiriliyor_ = false;
        setResimAcik(resimAcik_);
        emit hataOlustu(QStringLiteral("Uyarı silinemedi: ") + s.hata());
        return;
    }
    QTimer::singleShot(100, this, [this, id] {
        // Makes the reader forget the id, so the set of delivered warnings does not keep removed
        // ones.
        QMetaObject::invokeMethod(isci_, [i = isci_, id] { i->uyariUnut(id); });
        emit uyariKaldirildi(id);
        kaldiriliyor_ = false;
        setResimAcik(resimAcik_);
    });
}

Sonuc<> AnaPencereDenetcisi::tabloyuTemizle() {
    Sonuc<> s = AkisDeposu(baglanti_).hareketleriTemizle();
    // This poll finds the table emptied and reports it with bastan, which tells the window to drop
    // its rows. If a poll is already under way, another follows it.
    if (s) hareketYenile();
    return s;
}

} // namespace velkora::desk
