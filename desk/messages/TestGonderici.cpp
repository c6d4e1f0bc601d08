/*
 * Checks typed SMS and mail values and hands them to two independent background channels, http_
 * for the SMS and posta_ for the mail. Each channel takes one test at a time: a second request is
 * refused while the first runs. A returned failure means nothing was started; once a test has
 * started, its outcome arrives through smsBitti or mailBitti, wired up in the constructor.
 * smsOperatoru_ links a request to its reply, and postaIptal_ is shared with the mail worker.
 */
#include "desk/messages/TestGonderici.h"

#include "automessage/MesajFonksiyonlari.h"
#include "automessage/Postaci.h"
#include "automessage/SmsGecidi.h"
#include "helpers/Yardimcilar.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace velkora::desk {

namespace {
// A gateway reply or mail error shown to the user is cut to this length.
constexpr int kYanitBoyu = 300;
// The test mail waits this long for the server.
constexpr int kPostaZamanAsimiSn = 60;
} // namespace

TestGonderici::TestGonderici(QObject *ebeveyn)
    : QObject(ebeveyn), http_(std::make_unique<HttpIstemci>()), posta_(new QFutureWatcher<PostaSonucu>(this)) {
    connect(posta_, &QFutureWatcher<PostaSonucu>::finished, this, [this] {
        const PostaSonucu s = posta_->result();
        emit mailBitti(s.tamam ? QStringLiteral("Mail gönderildi.")
                               : QStringLiteral("Mail gönderilemedi.\n\n") + GunlukIcin(s.hata, kYanitBoyu));
    });
    // The reply is interpreted by the operator stored in smsOperatoru_ when the request went out,
    // not by the current settings. Any result other than accepted or rejected is reported as
    // unrecognised, and the raw reply is appended so the user can judge it.
    connect(http_.get(), &HttpIstemci::yanitGeldi, this, [this](const QString &govde) {
        const int d = YanitOku(smsOperatoru_, govde);
        const QString anlam = d == Gonderildi   ? QStringLiteral("SMS ağ geçidi mesajı kabul etti.")
                              : d == Reddedildi ? QStringLiteral("SMS ağ geçidi mesajı reddetti.")
                                                : QStringLiteral("SMS ağ geçidinin yanıtı tanınmadı.");
        emit smsBitti(anlam + QStringLiteral("\n\nAğ geçidinin yanıtı: ") + GunlukIcin(govde, kYanitBoyu));
    });
    connect(http_.get(), &HttpIstemci::hataOlustu, this, [this](const QString &hata, bool) {
        emit smsBitti(QStringLiteral("SMS gönderilemedi.\n\n") + GunlukIcin(hata, kYanitBoyu));
    });
}

TestGonderici::~TestGonderici() {
    // The flag has to be set before the wait, otherwise the destructor could block for as long as
    // the mail attempt lasts.
    postaIptal_->store(true);
    posta_->waitForFinished();
    http_->iptalEt();
}

bool TestGonderici::smsSuruyor() const { return http_->mesgul(); }
bool TestGonderici::mailSuruyor() const { return posta_->isRunning(); }

Sonuc<> TestGonderici::smsGonder(const SmsAyarlari &tutulan, const QString &adres, const TestSms &t) {
    if (adres.trimmed().isEmpty()) return Sonuc<>::basarisiz(QStringLiteral("Mesaj gönderme adresini giriniz."));
    // The number is checked in the form TelefonNo gives it, but t is passed on as typed.
    if (!TelefonKullanilir(TelefonNo(t.telefon)))
        return Sonuc<>::basarisiz(QStringLiteral("Geçerli bir telefon numarası giriniz."));
    if (t.mesaj.trimmed().isEmpty()) return Sonuc<>::basarisiz(QStringLiteral("Mesaj içeriğini giriniz."));
    if (http_->mesgul()) return Sonuc<>::basarisiz(QStringLiteral("Önceki test SMS'i henüz sonuçlanmadı."));
    // Stored only after the busy check, so the operator of a request still under way is not
    // overwritten before its reply is read.
    smsOperatoru_ = tutulan.MesajOperatorNo;
    if (!http_->gonder(adres.trimmed(), testSmsGovdesi(tutulan, t)))
        return Sonuc<>::basarisiz(QStringLiteral("Önceki test SMS'i henüz sonuçlanmadı."));
    return {};
}

Sonuc<> TestGonderici::mailGonder(const MailAyarlari &tutulan, const TestMail &m) {
    const QString alici = m.alici.trimmed();
    if (!MailGecerli(alici)) return Sonuc<>::basarisiz(QStringLiteral("Geçerli bir mail adresi giriniz."));
    if (m.sunucu.trimmed().isEmpty()) return Sonuc<>::basarisiz(QStringLiteral("SMTP mail sunucusunu giriniz."));
    if (!MailGecerli(tutulan.YanitlamaAdresi))
        return Sonuc<>::basarisiz(QStringLiteral("Test maili kayıtlı \"Kimden\" adresinden gönderilir; önce mail "
                                                 "ayarlarında \"Kimden\" adresini girip kaydediniz."));
    if (posta_->isRunning()) return Sonuc<>::basarisiz(QStringLiteral("Önceki test maili henüz sonuçlanmadı."));
    const MailAyarlari a = testMailAyari(tutulan, m.sunucu, m.kullanici, m.parola, m.port);
    Eposta e;
    e.alici = alici;
    e.konu = QStringLiteral("Test Maili");
    e.govde = m.mesaj;
    // The worker gets its own shared_ptr to the flag and copies of the settings and mail, so
    // nothing it reads belongs to this object.
    auto iptal = postaIptal_;
    posta_->setFuture(QtConcurrent::run([a, e, iptal] { return epostaGonder(a, e, kPostaZamanAsimiSn, iptal.get()); }));
    return {};
}

} // namespace velkora::desk
