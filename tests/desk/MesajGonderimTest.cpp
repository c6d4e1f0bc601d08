// The desk's messages as Pulsend gets them: the test SMS body for each gateway
// operator, the test SMS and mail sent to real peers, and a bulk message written by the desk and sent by `Pulsend --pass`
// to a local gateway.

#include "data/MesajAyarlari.h"
#include "db/BaglantiDenetcisi.h"
#include "desk/messages/MesajDeposu.h"
#include "desk/messages/MesajTesti.h"
#include "desk/messages/TestGonderici.h"
#include "tests/automessage/MesajTesti.h"
#include "tests/automessage/TestEsleri.h"

#include <QRegularExpression>

using namespace velkora;
using namespace velkora::desk;
using namespace velkora::test;

namespace {

// Whole bodies are compared, so field names, field order and escaping are pinned together. A
// change to any of them in testSmsGovdesi has to be matched in the table.
TEST(TestSms, GovdeOperatoreGoreKodlanir) {
    struct Durum {
        int op;
        int karakterDegistir;
        const char *mesaj;
        const char *beklenen;
    };
    const QString kalip = MesajAyarlari::kVarsayilanKalip;
    // The escapes are the single-byte Turkish code page, not UTF-8: ş becomes %FE and ü becomes
    // %FC. Operator 1 encodes its fields even with karakterDegistir 0, and writes each digit of
    // the number as an escape too. For operator 2 the flag decides whether user and title are
    // encoded, so "kul üp" stays as typed with 0 and becomes "kul+%FCp" with 1. Operator 3 yields
    // an empty body.
    const Durum tablo[] = {
        {1, 0, "Merhaba Ayşe",
         "kullanici=kul+%FCp&parola=p%26w&gonderen=K%DCL%DCP&mesaj=Merhaba+Ay%FEe&telefonlar=%30%35%33%32+%31%31%31+%32%32+%33%33"},
        // Operator 2: the message is encoded too, the number through TelefonNo.
        {2, 0, "Merhaba Ayşe", "islem=1&user=kul üp&pass=p&w&mesaj=Merhaba+Ay%FEe&numaralar=05321112233&baslik=KÜLÜP"},
        {2, 1, "a b", "islem=1&user=kul+%FCp&pass=p%26w&mesaj=a+b&numaralar=05321112233&baslik=K%DCL%DCP"},
        {3, 0, "a", ""},
    };
    for (const Durum &d : tablo) {
        // Fresh settings for each row, so nothing set for one operator carries over to the next.
        SmsAyarlari a;
        a.MesajOperatorNo = d.op;
        a.KarakterDegistir = d.karakterDegistir;
        a.MesajKalibi = kalip;
        // Filled by position: user, password, sender title, phone, message. The phone is given
        // with spaces; operator 1 keeps them as "+", while operator 2 sends bare digits.
        const TestSms t{QStringLiteral("kul üp"), QStringLiteral("p&w"), QStringLiteral("KÜLÜP"),
                        QStringLiteral("0532 111 22 33"), QString::fromUtf8(d.mesaj)};
        EXPECT_EQ(testSmsGovdesi(a, t), QString::fromUtf8(d.beklenen)) << d.op << "/" << d.karakterDegistir;
    }
}

TEST(TestSms, MesajKodlanmadanOnceKesilir) {
    // 170 letters that encode to three characters each: 160 of them are sent
    // whole, never a broken escape.
    SmsAyarlari a;
    // Operator 2 fills this template, so its whole body is the encoded message. Operator 1 keeps
    // its own field list whatever the template says, which is why its result needs cutting out
    // below.
    a.MesajKalibi = QStringLiteral("[mesaj]");
    for (int op : {1, 2}) {
        a.MesajOperatorNo = op;
        QString govde = testSmsGovdesi(a,
                                       {QString(), QString(), QString(), QStringLiteral("05321112233"), QString(170, u'ş')});
        // Operator 1 joins its fields with "&": user, password, sender, then the message at index
        // 3. mid(6) drops the six characters of "mesaj=".
        if (op == 1) govde = govde.section(u'&', 3, 3).mid(6); // "mesaj=..."
        // The limit counts letters before encoding: 160 letters give 480 characters. Cutting the
        // encoded text at 160 would keep 53 whole escapes and a lone "%", since 53 * 3 = 159.
        EXPECT_EQ(govde, QStringLiteral("%FE").repeated(160)) << op;
    }
    // A port that is not a number, or lies above 65535 as 70000 does, falls back to 587. Blanks
    // around a valid number are ignored.
    EXPECT_EQ(portCoz(QStringLiteral("abc")), 587);
    EXPECT_EQ(portCoz(QStringLiteral(" 2525 ")), 2525);
    EXPECT_EQ(portCoz(QStringLiteral("70000")), 587);
}

// Typed values that cannot be sent are refused with their message and nothing
// reaches the gateway or the mail server.
TEST(TestGonderimi, EksikBilgiGonderilmez) {
    TestAgGecidi gecit;
    ASSERT_TRUE(gecit.dinliyor());
    // One sender serves all the rows, so a refusal must leave it idle; if it stayed busy, the next
    // row would get a different message.
    TestGonderici g;
    SmsAyarlari sms;
    sms.MesajOperatorNo = 2;
    sms.MesajKalibi = MesajAyarlari::kVarsayilanKalip;
    // A complete SMS. Each row below spoils one value of it, so the message that comes back shows
    // which check refused it.
    const TestSms tamSms{QStringLiteral("kulup"), QStringLiteral("p"), QStringLiteral("KULUP"),
                         QStringLiteral("0532 111 22 33"), QStringLiteral("Deneme")};
    struct SmsDurumu {
        QString adres;
        QString telefon;
        QString mesaj;
        const char *hata;
    };
    // An address or message of blanks counts as empty. Too few digits and no digits at all give
    // the same phone message.
    const SmsDurumu smsTablosu[] = {
        {QStringLiteral("  "), tamSms.telefon, tamSms.mesaj, "Mesaj gönderme adresini giriniz."},
        {gecit.adres(), QStringLiteral("12"), tamSms.mesaj, "Geçerli bir telefon numarası giriniz."},
        {gecit.adres(), QStringLiteral("abc"), tamSms.mesaj, "Geçerli bir telefon numarası giriniz."},
        {gecit.adres(), tamSms.telefon, QStringLiteral("   "), "Mesaj içeriğini giriniz."},
    };
    for (const SmsDurumu &d : smsTablosu) {
        TestSms t = tamSms;
        t.telefon = d.telefon;
        t.mesaj = d.mesaj;
        // The refusal comes back as the return value, with no signal and no waiting, so it can be
        // checked on the next line.
        const Sonuc<> s = g.smsGonder(sms, d.adres, t);
        EXPECT_FALSE(s) << d.hata;
        EXPECT_EQ(s.hata(), QString::fromUtf8(d.hata));
        EXPECT_FALSE(g.smsSuruyor());
    }

    MailAyarlari mail;
    mail.YanitlamaAdresi = QStringLiteral("kulup@example.com");
    // The port is passed as text, the way it is typed in the window. The sender address is not
    // part of TestMail; it comes from the saved settings, which the third row below empties.
    const TestMail tamMail{QStringLiteral("127.0.0.1"),   QStringLiteral("posta"),           QStringLiteral("gizli"),
                           QString::number(kapaliPort()), QStringLiteral("uye@example.com"), QStringLiteral("Deneme")};
    struct MailDurumu {
        QString alici;
        QString sunucu;
        QString yanitlama;
        const char *hata;
    };
    const MailDurumu mailTablosu[] = {
        {QStringLiteral("uye@"), tamMail.sunucu, mail.YanitlamaAdresi, "Geçerli bir mail adresi giriniz."},
        {tamMail.alici, QStringLiteral(" "), mail.YanitlamaAdresi, "SMTP mail sunucusunu giriniz."},
        {tamMail.alici, tamMail.sunucu, QString(), "Test maili kayıtlı \"Kimden\" adresinden gönderilir"},
    };
    for (const MailDurumu &d : mailTablosu) {
        TestMail m = tamMail;
        m.alici = d.alici;
        m.sunucu = d.sunucu;
        // A copy, so the emptied sender address of one row does not reach the others.
        MailAyarlari a = mail;
        a.YanitlamaAdresi = d.yanitlama;
        const Sonuc<> s = g.mailGonder(a, m);
        EXPECT_FALSE(s) << d.hata;
        // Just the start is compared, because the text for the sender address may go on after the
        // part given in the table.
        EXPECT_TRUE(s.hata().startsWith(QString::fromUtf8(d.hata))) << s.hata().toStdString();
        EXPECT_FALSE(g.mailSuruyor());
    }
    bekle([] { return false; }, 200); // a request would have arrived by now
    // Looked at after the wait, since requests arrive asynchronously and an immediate check would
    // pass even if one had been sent.
    EXPECT_TRUE(gecit.istekler.isEmpty());
}

// The gateway's reply is read with the operator the SMS went out with; a
// second SMS while the first waits is refused, and a test still waiting when
// the sender goes is cancelled rather than left running.
TEST(TestGonderimi, SmsYanitiVeBekleyenTest) {
    TestAgGecidi gecit;
    ASSERT_TRUE(gecit.dinliyor());
    SmsAyarlari sms;
    sms.MesajOperatorNo = 2;
    sms.MesajKalibi = MesajAyarlari::kVarsayilanKalip;
    const TestSms t{QStringLiteral("kulup"), QStringLiteral("p"), QStringLiteral("KULUP"), QStringLiteral("0532 111 22 33"),
                    QStringLiteral("Deneme")};
    // Held by pointer so that the test can destroy the sender while a request is still open.
    auto g = std::make_unique<TestGonderici>();
    QStringList sonuclar;
    QObject::connect(g.get(), &TestGonderici::smsBitti, [&](const QString &m) { sonuclar << m; });

    gecit.yanitlar = {QStringLiteral("ID:12 OK 1")};
    ASSERT_TRUE(g->smsGonder(sms, gecit.adres(QStringLiteral("/toplusms.asp")), t));
    ASSERT_TRUE(bekle([&] { return !sonuclar.isEmpty(); }, 15000));
    // The text shown to the user has the verdict first and the gateway's own reply last, so both
    // ends are checked.
    EXPECT_TRUE(sonuclar[0].startsWith(QStringLiteral("SMS ağ geçidi mesajı kabul etti."))) << sonuclar[0].toStdString();
    EXPECT_TRUE(sonuclar[0].endsWith(QStringLiteral("ID:12 OK 1")));
    ASSERT_EQ(gecit.istekler.size(), 1);
    EXPECT_TRUE(gecit.istekler[0].govde.contains("numaralar=05321112233&baslik=KULUP"));

    gecit.yanitlar = {QStringLiteral("ID:13 HATA kredi yok")};
    // A finished test frees the sender, so the same object may send again. The word HATA in the
    // reply turns the verdict into a refusal.
    ASSERT_TRUE(g->smsGonder(sms, gecit.adres(), t));
    ASSERT_TRUE(bekle([&] { return sonuclar.size() == 2; }, 15000));
    EXPECT_TRUE(sonuclar[1].startsWith(QStringLiteral("SMS ağ geçidi mesajı reddetti."))) << sonuclar[1].toStdString();

    gecit.yanitlar.clear(); // the gateway keeps the next request unanswered
    ASSERT_TRUE(g->smsGonder(sms, gecit.adres(), t));
    // Waits until the third request has reached the gateway. Without this the sender could be
    // destroyed before anything was in flight, and the cancelling would not be exercised.
    ASSERT_TRUE(bekle([&] { return gecit.istekler.size() == 3; }, 15000));
    EXPECT_TRUE(g->smsSuruyor());
    const Sonuc<> ikinci = g->smsGonder(sms, gecit.adres(), t);
    EXPECT_FALSE(ikinci);
    EXPECT_EQ(ikinci.hata(), QStringLiteral("Önceki test SMS'i henüz sonuçlanmadı."));
    g.reset(); // returns: the waiting request was cancelled
    // Gives a late result or a stray request time to show up. The counts stay at 2 and 3: the
    // cancelled test emits no smsBitti and the refused second SMS never went out.
    bekle([] { return false; }, 200);
    EXPECT_EQ(sonuclar.size(), 2);
    EXPECT_EQ(gecit.istekler.size(), 3);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own while they use its
// database and helpers.
class TopluMesajUctanUca : public MesajTesti {};

TEST_F(TopluMesajUctanUca, MasaninYazdiginiPulsendGonderir) {
    TestAgGecidi gecit;
    ASSERT_TRUE(gecit.dinliyor());
    const QString klasor = iniKlasoru();
    mesajAyarYaz(klasor, QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kulup\nParola=p\nGonderen=KULUP\n"
                                        "MesajOperatorNo=2\n")
                             .arg(gecit.adres()));
    const int a = uye(QStringLiteral("Ayşe"), QStringLiteral("Öz"), QStringLiteral("05321112233"));
    const int b = uye(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5324445566"));
    // Has a phone but is left out of the selection below, so a third row or request would mean the
    // selection was ignored.
    uye(QStringLiteral("Nur"), QStringLiteral("Ak"), QStringLiteral("05327778899"));
    const int telefonsuz = uye(QStringLiteral("Ece"), QStringLiteral("Su"), QString());

    BaglantiDenetcisi baglanti(ayar_, QStringLiteral("masa"));
    ASSERT_TRUE(baglanti.ac());
    MesajDeposu depo(baglanti);
    // The selection is given as b, a, yet the first request below is the one for a, so the sending
    // order does not follow the order of the list.
    const auto g = depo.topluMesajGonder(QStringLiteral("Sayın [ADI], kulübümüz yarın açık."), 0,
                                         QList<int>{b, a, telefonsuz});
    ASSERT_TRUE(g) << g.hata().toStdString();
    // [ADI] makes the text differ per member, so each reachable member gets a row. The one without
    // a phone is reported in telefonsuz instead of failing the send.
    EXPECT_EQ(g->satirlar.size(), 2);
    ASSERT_EQ(g->telefonsuz.size(), 1);
    EXPECT_EQ(g->telefonsuz[0].id, telefonsuz);

    gecit.yanitlar = {QStringLiteral("ID:12 OK 1")};
    // Runs the real program as a separate process. It shares just the database and the settings
    // folder with the desk, so the rows must be stored before this call.
    const SurecSonucu s = pulsendCalistir({QStringLiteral("--config"), klasor, QStringLiteral("--pass")});
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit.istekler.size(), 2);
    EXPECT_TRUE(gecit.istekler[0].govde.contains("mesaj=Say%FDn+Ay%FEe%2C+kul%FCb%FCm%FCz"))
        << gecit.istekler[0].govde.toStdString();
    EXPECT_TRUE(gecit.istekler[0].govde.contains("numaralar=05321112233"));
    EXPECT_TRUE(gecit.istekler[1].govde.contains("mesaj=Say%FDn+Can"));
    // Stored as 5324445566; the leading 0 is added on the way.
    EXPECT_TRUE(gecit.istekler[1].govde.contains("numaralar=05324445566"));
    // Both rows have to be at Durum 1 after the pass, not merely sent to the gateway.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip = 0 AND Durum = 1")).toInt(), 2);
}

// The numbers one gateway request carries, split at the (form-encoded) separator.
QStringList istekNumaralari(const QByteArray &govde, const QByteArray &ayrac) {
    // A body without the field gives an empty list. The 10 is the length of "numaralar=", and when
    // no "&" follows, the length -1 takes the rest of the body.
    const qsizetype bas = govde.indexOf("numaralar=");
    if (bas < 0) return {};
    const qsizetype son = govde.indexOf('&', bas);
    return QString::fromLatin1(govde.mid(bas + 10, son < 0 ? -1 : son - bas - 10))
        .split(QString::fromLatin1(ayrac), Qt::SkipEmptyParts);
}

TEST_F(TopluMesajUctanUca, EtiketsizMesajHerUyeyeAyriNumarayaGider) {
    TestAgGecidi gecit;
    ASSERT_TRUE(gecit.dinliyor());
    const QString klasor = iniKlasoru();
    // The default operator with no separator set: its default joins the numbers.
    mesajAyarYaz(klasor,
                 QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kulup\nParola=p\nGonderen=KULUP\n").arg(gecit.adres()));
    QStringList beklenen;
    QList<int> numarasizlar;
    for (int i = 1; i <= 240; ++i) {
        // The counter padded to seven digits, so 5 gives 0000005. No two members share a number,
        // and a lost or doubled one shows up in the final comparison.
        const QString yedi = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        // Members 60, 120, 180 and 240 get text that is not a phone number, which has to count as
        // having none. That leaves 236 reachable members.
        if (i % 60 == 0) {
            numarasizlar << uye(QStringLiteral("Yok%1").arg(i), QStringLiteral("Tel"),
                                i % 120 == 0 ? QStringLiteral("12") : QStringLiteral("abc"));
            continue;
        }
        // Numbers as staff type them: spaced, bracketed, without the leading 0,
        // or only in the second mobile.
        QString cep;
        QString cep2;
        // Member 5 is typed as "(0533) 000-0005" and expected as 05330000005; member 2 is typed as
        // 5340000002 and expected as 05340000002.
        switch (i % 4) {
        case 0: cep = QStringLiteral("0532") + yedi; break;
        case 1: cep = QStringLiteral("(0533) ") + yedi.left(3) + u'-' + yedi.mid(3); break;
        case 2: cep = QStringLiteral("534") + yedi; break;
        default: cep2 = QStringLiteral("0535 ") + yedi; break;
        }
        uye(QStringLiteral("Üye%1").arg(i), QStringLiteral("Soy"), cep, cep2);
        // The digit after 053 must match the prefix chosen in the switch: remainders 0, 1, 2 and 3
        // give 2, 3, 4 and 5.
        beklenen << QStringLiteral("053%1").arg(i % 4 == 3 ? 5 : i % 4 == 0 ? 2 : i % 4 == 1 ? 3 : 4) + yedi;
    }

    BaglantiDenetcisi baglanti(ayar_, QStringLiteral("masa"));
    ASSERT_TRUE(baglanti.ac());
    MesajDeposu depo(baglanti);
    // std::nullopt in place of a list addresses all members. Without a name tag the text is the
    // same for everyone, so many numbers can share one row.
    const auto g = depo.topluMesajGonder(QStringLiteral("Kulübümüz yarın açık."), 0, std::nullopt);
    ASSERT_TRUE(g) << g.hata().toStdString();
    EXPECT_FALSE(g->kisisel);
    EXPECT_EQ(g->ulasilan, beklenen.size());
    EXPECT_EQ(g->telefonsuz.size(), numarasizlar.size());
    EXPECT_GT(g->satirlar.size(), 1); // more numbers than one row holds

    const SurecSonucu s = pulsendCalistir({QStringLiteral("--config"), klasor, QStringLiteral("--pass")});
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit.istekler.size(), g->satirlar.size());
    QStringList gelen;
    for (const HttpIstegi &i : gecit.istekler) {
        EXPECT_TRUE(i.govde.contains("mesaj=Kul%FCb%FCm%FCz+yar%FDn+a%E7%FDk."));
        // The numbers are joined with a comma, which arrives form-encoded as %2C.
        const QStringList n = istekNumaralari(i.govde, "%2C");
        ASSERT_FALSE(n.isEmpty()) << i.govde.toStdString();
        gelen << n;
    }
    for (const QString &n : gelen)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^053[2-5][0-9]{7}$")).match(n).hasMatch()) << n.toStdString();
    // Every member with a phone gets the message once; nobody else does.
    gelen.sort();
    // Both lists are sorted because the order does not matter here. Duplicates are kept, so a
    // number sent twice fails the comparison.
    beklenen.sort();
    EXPECT_EQ(gelen, beklenen);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip = 0 AND Durum = 1")).toInt(),
              g->satirlar.size());
}

} // namespace
