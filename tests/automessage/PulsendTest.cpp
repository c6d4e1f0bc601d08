// The Pulsend program end to end: `--pass --today` against fixtures in the
// tables, a local SMS gateway and a real SMTP server.

#include "automessage/MesajServisi.h"
#include "automessage/SmsGecidi.h"
#include "automessage/TekKopya.h"
#include "data/GizliDepo.h"
#include "tests/automessage/MesajTesti.h"
#include "tests/automessage/TestEsleri.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>

using namespace velkora;
using namespace velkora::test;

namespace {

// Fixture for tests that need the message tables. Most of them start Pulsend as a separate process
// with pas(), so nothing survives between passes but the database and the ini folder. Tests that
// need shorter waits, log capture or a change in the middle of a pass run a MesajServisi in the
// test process instead. The single-instance lock lets one service at a time work on the database,
// so a test must end one before it starts the next.
class PulsendTesti : public MesajTesti {
protected:
    void SetUp() override {
        MesajTesti::SetUp();
        klasor_ = iniKlasoru();
    }

    // Writes a [MesajAyar] section that points at the local gateway. ek lands after
    // MesajOperatorNo in the same section, so a caller can add further keys to it. The & in the
    // password is deliberate: it shows how an operator's request format treats a reserved
    // character.
    void ayarla(int op = 2, const QString &ek = {}) {
        mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kulup\nParola=s3cret&x\nGonderen=KULUP\n"
                                             "MesajOperatorNo=%2\n%3\n")
                                  .arg(gecit_.adres())
                                  .arg(op)
                                  .arg(ek));
    }

    // Runs the program for one pass and waits for its exit. The date is always given, bugun_ when
    // gun is invalid, so the outcome does not depend on the clock. Exit codes the tests rely on: 0
    // pass done, 1 database error during the pass, 2 another instance holds the lock, 3 no
    // database connection, 4 rows left waiting because a channel could not be reached.
    SurecSonucu pas(const QDate &gun = {}) {
        const QDate g = gun.isValid() ? gun : bugun_;
        return pulsendCalistir({QStringLiteral("--config"), klasor_, QStringLiteral("--pass"), QStringLiteral("--today"),
                                g.toString(Qt::ISODate)});
    }

    // Status of a queue row: 0 not handled yet, 1 sent, 2 refused or nothing sent. Immediate rows
    // with 0 or 2 are taken again at the next pass, those with 1 are not.
    int durum(int id) { return deger(QStringLiteral("SELECT Durum FROM mesaj_tampon WHERE id = ?"), {id}).toInt(); }
    // The day a plan was last handled. A plan made by the fixture starts with yesterday's date, so
    // bugun_.addDays(-1) means untouched and the pass date means handled.
    QDate planTarihi(int id) {
        return deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {id}).toDate();
    }
    // The three reminder flags of an instalment in the order before, on and after the payment day.
    // A missing row gives an empty list, which fails a comparison with {0, 0, 0} instead of
    // passing for an untouched instalment.
    QList<int> bayraklar(int taksitId) {
        QSqlQuery q = sql(QStringLiteral("SELECT MesajOnce, MesajGun, MesajSonra FROM odeme_plani WHERE id = ?"),
                          {taksitId});
        if (!q.next()) return {};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    // Counts planned rows still queued. Immediate rows have type 0 and stay in the table with
    // their status, whereas a planned row is deleted once it is handled.
    int planliSatir() { return deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip > 0")).toInt(); }

    // Runs one pass of an in-process service; false when it did not end in time.
    static bool tekPasBekle(MesajServisi &servis, bool *tamam = nullptr) {
        bool bitti = false;
        // Connected before the pass starts, so its end cannot be missed however soon it comes.
        const QMetaObject::Connection c = QObject::connect(&servis, &MesajServisi::pasBitti, [&](bool t) {
            bitti = true;
            if (tamam) *tamam = t;
        });
        servis.tekPas();
        const bool sonuc = bekle([&] { return bitti; }, 30000);
        // The lambda refers to locals of this function. After a time-out the pass may still end
        // later, and without the disconnect it would then write to variables that no longer exist.
        // On a time-out *tamam keeps the caller's value.
        QObject::disconnect(c);
        return sonuc;
    }

    // Configuration folder handed to the program with --config. Rewriting the ini in it between
    // two pas() calls changes the settings of the next run.
    QString klasor_;
    // Gateway in the test process. Its istekler list grows across passes, so the tests compare
    // running totals, not the number of requests in the last pass.
    TestAgGecidi gecit_;
};

// Two immediate rows, one accepted and one refused, followed by a second pass. The total of three
// requests is two from the first pass and one repeat of the refused row.
TEST_F(PulsendTesti, ImmediateRowsSentRefusedAndSentAgain) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("Merhaba Ayşe"), QStringLiteral("0532 111 22 33"));
    const int b = anlikMesaj(QStringLiteral("İkinci"), QStringLiteral("05324445566"));
    // Replies are handed out in request order, so row a is accepted and row b refused. In the
    // recognised replies used with operator 2 the word OK or HATA follows six leading characters,
    // as in "ID:12 " here and "000000" in later tests.
    gecit_.yanitlar = {QStringLiteral("ID:12 OK 1"), QStringLiteral("ID:13 HATA yetersiz")};
    SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(durum(b), 2);
    ASSERT_EQ(gecit_.istekler.size(), 2);

    const HttpIstegi &i = gecit_.istekler[0];
    EXPECT_EQ(i.istekSatiri, "POST /api-center/ HTTP/1.0");
    EXPECT_EQ(i.basliklar.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(i.basliklar.value("user-agent"), "UtilMind HTTPGet");
    EXPECT_EQ(i.basliklar.value("host"), QStringLiteral("127.0.0.1:%1").arg(gecit_.port()).toLatin1());
    // Compared byte for byte, as the order and encoding of the fields are part of the contract
    // with the gateway. ş goes out as its ISO-8859-9 byte %FE, a space in the text becomes +, and
    // the number loses its spaces. With operator 2 the & of the password goes out as it stands,
    // whereas operator 1 sends %26.
    EXPECT_EQ(i.govde, "islem=1&user=kulup&pass=s3cret&x&mesaj=Merhaba+Ay%FEe&numaralar=05321112233&baslik=KULUP");

    // The refused row goes again at the next pass; the sent one does not.
    gecit_.yanitlar = {QStringLiteral("ID:14 OK")};
    s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 3);
    // İ is %DD in ISO-8859-9, so this also shows that the repeated request is the one of row b.
    EXPECT_TRUE(gecit_.istekler[2].govde.contains("mesaj=%DDkinci"));
    EXPECT_EQ(durum(b), 1);
}

// Operator 1 has its own request format and answers with numeric codes. User, password and sender
// are form-encoded here, and the numbers are escaped character by character, including the digits
// and the separator.
TEST_F(PulsendTesti, OperatorOneEncodesNumbersAndReadsCodes) {
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kul üp\nParola=p&w\nGonderen=Kulüp\n"
                                         "MesajOperatorNo=1\nKarakterDegistir=1\n")
                              .arg(gecit_.adres(QStringLiteral("/gonder"))));
    // Long enough to pass the length limit once encoded: 60 letters of three characters each make
    // 180.
    const int a = anlikMesaj(QString(60, QChar(0x015F)), QStringLiteral("05321112233;05324445566"));
    const int b = anlikMesaj(QStringLiteral("x"), QStringLiteral("05321112233"));
    // A reply starting with 3409 marks the row sent even with text after the code; 3407 marks it
    // refused.
    gecit_.yanitlar = {QStringLiteral("3409 alındı"), QStringLiteral("3407")};
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(durum(b), 2);
    ASSERT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(gecit_.istekler[0].istekSatiri, "POST /gonder HTTP/1.0");
    // The encoded text is cut at 160 characters, without regard to where an escape begins: 53
    // times "%FE" is 159 characters, and the lone "%" of the 54th is the 160th. In the numbers 0
    // becomes %30 and the semicolon %3B.
    const QByteArray beklenen = "islem=1&user=kul+%FCp&pass=p%26w&mesaj=" + QByteArray("%FE").repeated(53) +
                                "%&numaralar=%30%35%33%32%31%31%31%32%32%33%33%3B%30%35%33%32%34%34%34%35%35%36%36"
                                "&baslik=Kul%FCp";
    EXPECT_EQ(gecit_.istekler[0].govde, beklenen);
}

// A planned reminder differs from an immediate row: one attempt that the gateway answers settles
// it for the day, even if the answer is a refusal. The instalment gets its flag, the plan its
// date, and the queue row is deleted.
TEST_F(PulsendTesti, PlannedReminderIsHandledOnceADayEvenWhenRefused) {
    ayarla(2);
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    // A plan of kind 0 reminds before the payment day, here up to 5 days ahead. The next argument
    // selects the way (0 SMS, 1 e-mail, 2 both), and the last one asks for a row in the warning
    // table as well.
    const int p = plan(u, 0, 5, 0, 1);
    // Both instalments lie within the 5 days, but the plan handles one a day, the nearer first.
    // Tomorrow hedef already has its flag, so diger is taken, by then 3 days away.
    const int hedef = taksit(u, bugun_.addDays(3));
    const int diger = taksit(u, bugun_.addDays(4));
    gecit_.yanitlar = {QStringLiteral("000000HATA")};
    SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 1);
    // Checks the filled-in template and its encoding together: the name, and the 3 days left,
    // whose digit is itself escaped as %33.
    EXPECT_TRUE(gecit_.istekler[0].govde.contains("mesaj=Say%FDn+Ali+Kaya%2C+taksit+%F6demenize+%33+g%FCn"))
        << gecit_.istekler[0].govde.constData();
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {p}).toDate(), bugun_);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {hedef}).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {diger}).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon")).toInt(), 0);
    // Each warning reads "member id:text". The SMS was refused, yet the warning is there: it does
    // not depend on the gateway's answer.
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:Ödeme gününe 3 gün var").arg(u)});

    // Same day again: the plan is stamped, nothing goes out.
    s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(gecit_.istekler.size(), 1);
    // Next day: the other instalment.
    s = pas(bugun_.addDays(1));
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 2);
    // The gateway still refuses on this second day, and again that does not keep the flag from
    // being set.
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {diger}).toInt(), 1);
}

// One plan for the payment day and one for at least 3 days after it. The instalments are due today
// and 7 days ago, so each fits exactly one plan, and a flag written to the wrong column or the
// wrong row would show.
TEST_F(PulsendTesti, AfterHandlingSetsExactlyTheNamedReminderFlag) {
    ayarla(2);
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    plan(u, 1, 0, 0, 0);
    plan(u, 2, 3, 0, 0);
    const int bugunku = taksit(u, bugun_);
    const int gecmis = taksit(u, bugun_.addDays(-7));
    ASSERT_EQ(pas().kod, 0);
    // Sorted by id, which has to match the order in which the two instalments were made above.
    QSqlQuery q = sql(QStringLiteral("SELECT id, MesajOnce, MesajGun, MesajSonra FROM odeme_plani ORDER BY id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), bugunku);
    // The extra parentheses are required: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((QList<int>{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}), (QList<int>{0, 1, 0}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), gecmis);
    EXPECT_EQ((QList<int>{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}), (QList<int>{0, 0, 1}));
}

// The whole mail path: a sealed password is read from the ini and opened, the client logs in, and
// the message the server received is compared field by field. A second member with an unusable
// address shows that such a row is settled without a mail instead of staying in the queue.
TEST_F(PulsendTesti, EmailGoesThroughARealSmtpServerWithLogin) {
    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli")));
    // The ini holds the password in sealed form, so the login can succeed only if the program
    // opens it again. Other tests write it in plain text, which is accepted too.
    const auto muhur = GizliDepo().koru(QStringLiteral("gizli"));
    ASSERT_TRUE(muhur);
    // The sealed text is inserted last. Chained arg() calls search the result so far, so a per
    // cent sign in a value inserted earlier could be taken for a later place marker.
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\n[MailAyar]\nMailBasligi=Kulüp Hatırlatma\n"
                                         "Server=127.0.0.1\nPort=%2\nKullanici=posta\nParola=%3\n"
                                         "Kimden=kulup@example.com\nYanitlamaAdresi=yanit@example.com\n")
                              .arg(gecit_.adres())
                              .arg(smtp.port())
                              .arg(*muhur));
    const int u = uye(QStringLiteral("Ayşe"), QStringLiteral("Öz"), QStringLiteral("05321112233"), {},
                      QStringLiteral("ayse@example.com"));
    const int gecersiz = uye(QStringLiteral("Can"), QStringLiteral("Er"), QString(), {}, QStringLiteral("can@"));
    const int p = plan(u, 1, 0, 1, 0);
    const int pg = plan(gecersiz, 1, 0, 1, 0);
    taksit(u, bugun_);
    taksit(gecersiz, bugun_);
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_FALSE(s.cikti.contains(QStringLiteral("gizli"))); // the password is never logged
    EXPECT_TRUE(gecit_.istekler.isEmpty());                  // e-mail only
    // The program may have exited before the test has seen the server's record of the mail, hence
    // the wait.
    ASSERT_TRUE(bekle([&] { return !smtp.postalar().isEmpty(); }, 5000));
    const QList<QJsonObject> postalar = smtp.postalar();
    ASSERT_EQ(postalar.size(), 1); // the invalid address got none
    const QJsonObject m = postalar[0];
    EXPECT_EQ(m.value("mail_from").toString(), QStringLiteral("kulup@example.com"));
    EXPECT_EQ(m.value("rcpt_tos").toArray().first().toString(), QStringLiteral("ayse@example.com"));
    EXPECT_EQ(m.value("auth").toObject().value("mechanism").toString(), QStringLiteral("LOGIN"));
    EXPECT_EQ(m.value("auth").toObject().value("user").toString(), QStringLiteral("posta"));
    const QJsonObject h = m.value("headers").toObject();
    EXPECT_EQ(h.value("Subject").toString(), QStringLiteral("Kulüp Hatırlatma"));
    EXPECT_EQ(h.value("Reply-To").toString(), QStringLiteral("yanit@example.com"));
    EXPECT_EQ(h.value("To").toString(), QStringLiteral("ayse@example.com"));
    EXPECT_TRUE(h.contains("Date"));
    EXPECT_EQ(m.value("charset").toString(), QStringLiteral("iso-8859-9"));
    // Trimmed because the transfer may leave a line end after the text.
    EXPECT_EQ(m.value("body").toString().trimmed(), QStringLiteral("Sayın Ayşe Öz, bugün taksit ödeme gününüzdür."));
    // Both rows handled: plans stamped, queue empty.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tarih = ? AND id IN (?, ?)"), {bugun_, p, pg})
                  .toInt(),
              2);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon")).toInt(), 0);
}

// The server was reached and said no, so this is a refusal: the row gets status 2 and the exit
// code stays 0. A server that cannot be reached, or a failed TLS start, leaves the row at 0 and
// ends with code 4.
TEST_F(PulsendTesti, SmtpLoginRefusedIsLoggedAndTheRowHandled) {
    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("dogru")));
    mesajAyarYaz(klasor_, QStringLiteral("[MailAyar]\nServer=localhost\nPort=%1\nKullanici=posta\nParola=yanlis-parola\n"
                                         "Kimden=kulup@example.com\n")
                              .arg(smtp.port()));
    const int a = anlikMesaj(QStringLiteral("e-posta"), QString(), 1, QStringLiteral("uye@example.com"));
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("E-posta gönderilemedi"))) << s.cikti.toStdString();
    EXPECT_FALSE(s.cikti.contains(QStringLiteral("yanlis-parola")));
    EXPECT_TRUE(smtp.postalar().isEmpty());
    EXPECT_EQ(durum(a), 2);
}

TEST_F(PulsendTesti, StartTlsIsUsedWhenTheServerOffersIt) {
    // The server offers STARTTLS with a certificate nobody trusts: the client
    // takes the offer (and so fails verification) instead of logging in plainly.
    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli"), true));
    mesajAyarYaz(klasor_, QStringLiteral("[MailAyar]\nServer=127.0.0.1\nPort=%1\nKullanici=posta\nParola=gizli\n"
                                         "Kimden=kulup@example.com\n")
                              .arg(smtp.port()));
    const int a = anlikMesaj(QStringLiteral("e-posta"), QString(), 1, QStringLiteral("uye@example.com"));
    const SurecSonucu s = pas();
    // A TLS failure means nothing was handed over: the row waits (exit code 4).
    ASSERT_EQ(s.kod, 4) << s.cikti.toStdString();
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("E-posta gönderilemedi"))) << s.cikti.toStdString();
    // The word shows that the attempt failed at certificate verification. Without this check, any
    // other failure to connect would pass the test as well.
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << s.cikti.toStdString();
    EXPECT_TRUE(smtp.postalar().isEmpty());
    EXPECT_EQ(durum(a), 0);
}

// Uses no fixture, since the request function needs neither database nor ini. The server is a
// separate process, so the blocking call can be made straight from the test thread.
TEST(SmsGecidiTls, HttpsSpeaksTlsAndVerifiesTheCertificate) {
    // A local TLS server with a self-signed certificate: the request goes over
    // TLS to the port in the address and is refused for the untrusted certificate.
    QTemporaryDir klasor;
    const QString sertifika = QDir(klasor.path()).filePath(QStringLiteral("s.pem"));
    const QString anahtar = QDir(klasor.path()).filePath(QStringLiteral("k.pem"));
    // -nodes leaves the key without a passphrase, so the server can load it without asking for
    // one. The certificate names the address that is called, which leaves the missing chain of
    // trust as the reason for the refusal.
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                                 QStringLiteral("-keyout"), anahtar, QStringLiteral("-out"), sertifika}),
              0);
    QProcess sunucu;
    // Binding to port 0 lets the system choose a free port, which the script prints for the test
    // to read. The flush matters: output to a pipe is buffered, and without it the line would not
    // arrive while the server waits for its request. With -c the certificate is argv[1] and the
    // key argv[2].
    sunucu.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import http.server,ssl,sys\n"
                                 "s=http.server.HTTPServer(('127.0.0.1',0),http.server.BaseHTTPRequestHandler)\n"
                                 "c=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER);c.load_cert_chain(sys.argv[1],sys.argv[2])\n"
                                 "s.socket=c.wrap_socket(s.socket,server_side=True)\n"
                                 "print(s.server_address[1],flush=True)\n"
                                 "s.handle_request()\n"),
                  sertifika, anahtar});
    ASSERT_TRUE(sunucu.waitForReadyRead(10000));
    const int port = sunucu.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    const HttpYaniti y = smsIstegiGonder(QStringLiteral("https://127.0.0.1:%1/api-center/").arg(port), QStringLiteral("a=1"),
                                         10);
    EXPECT_FALSE(y.tamam);
    EXPECT_TRUE(y.hata.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << y.hata.toStdString();
    EXPECT_TRUE(y.gitmedi); // refused in the handshake: the request never left
    sunucu.kill();
    sunucu.waitForFinished(2000);
}

// An outage must cost nothing and repeat nothing. The first pass fails against a port where nobody
// listens and has to leave statuses, plan dates and flags as they were; the second finds a gateway
// on that same port and sends two immediate and five planned messages, seven in all; the third
// sends nothing.
TEST_F(PulsendTesti, UnreachableGatewayLeavesEveryRowAsItWasThenSendsEachOnce) {
    const quint16 port = kapaliPort();
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=http://127.0.0.1:%1/api-center/\nKullanici=kulup\n"
                                         "MesajOperatorNo=2\n")
                              .arg(port));
    const int yeni = anlikMesaj(QStringLiteral("yeni anlık"), QStringLiteral("05321110001"));
    const int reddedilen = anlikMesaj(QStringLiteral("reddedilmiş anlık"), QStringLiteral("05321110002"));
    // Starts as refused so that the two cases can be told apart: a failed connection must neither
    // reset this 2 nor turn the 0 of the other row into a 2.
    sql(QStringLiteral("UPDATE mesaj_tampon SET Durum = 2 WHERE id = ?"), {reddedilen});
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"), {},
                      QStringLiteral("ali@example.com"));
    // One plan of each kind that gives a different queue type. The weekly and the monthly plan are
    // both expected to fall due in this pass, so bugun_ has to be a Monday and the 11th. No
    // [MailAyar] section is written, and the both-ways plan is still settled by its SMS.
    const QList<int> planlar{plan(u, 0, 5),    // before payment: queue type 2
                             plan(u, 1, 0, 2), // payment day, SMS and e-mail: 3
                             plan(u, 3, 0),    // weekly, Mondays: 5
                             plan(u, 4, 11),   // monthly, the 11th: 6
                             plan(u, 6, 3)};   // membership end: 7
    const int tOnce = taksit(u, bugun_.addDays(3));
    const int tGunu = taksit(u, bugun_);
    const int tEski = taksit(u, bugun_.addDays(-20));
    uyelikPlani(u, kapiGrubu(QStringLiteral("Havuz")), bugun_.addDays(3));

    SurecSonucu s = pas();
    EXPECT_EQ(s.kod, 4) << s.cikti.toStdString();
    // Seven rows wait, but the outage is reported once.
    EXPECT_EQ(s.cikti.count(QStringLiteral("SMS ağ geçidine ulaşılamıyor")), 1) << s.cikti.toStdString();
    // Said in Turkish; the library's own text only follows as detail.
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("ulaşılamıyor (sunucuya bağlanılamadı"))) << s.cikti.toStdString();
    EXPECT_EQ(durum(yeni), 0);
    EXPECT_EQ(durum(reddedilen), 2);
    for (const int p : planlar) EXPECT_EQ(planTarihi(p), bugun_.addDays(-1)) << "plan " << p;
    for (const int t : {tOnce, tGunu, tEski}) EXPECT_EQ(bayraklar(t), (QList<int>{0, 0, 0})) << "taksit " << t;
    // The scan has already queued the five planned rows, and they stay for the next pass. That
    // pass must send these and not queue the same reminders a second time, or the count of seven
    // below would be exceeded.
    EXPECT_EQ(planliSatir(), 5);

    // The gateway is back: every message goes once.
    TestAgGecidi geri(port);
    ASSERT_TRUE(geri.dinliyor());
    s = pas();
    EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_FALSE(s.cikti.contains(QStringLiteral("ulaşılamıyor")));
    ASSERT_EQ(geri.istekler.size(), 7);
    int anlik = 0;
    // Both immediate texts contain "anlık", which is encoded as anl%FDk, while the planned texts
    // do not. This tells the two groups apart without relying on the order of the requests.
    for (const HttpIstegi &i : geri.istekler) anlik += i.govde.contains("anl%FDk") ? 1 : 0;
    EXPECT_EQ(anlik, 2);
    EXPECT_EQ(durum(yeni), 1);
    EXPECT_EQ(durum(reddedilen), 1);
    for (const int p : planlar) EXPECT_EQ(planTarihi(p), bugun_) << "plan " << p;
    EXPECT_EQ(bayraklar(tOnce), (QList<int>{1, 0, 0}));
    EXPECT_EQ(bayraklar(tGunu), (QList<int>{0, 1, 0}));
    EXPECT_EQ(bayraklar(tEski), (QList<int>{0, 0, 0})); // weekly and monthly rows name it but set no flag
    EXPECT_EQ(planliSatir(), 0);

    s = pas();
    EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(geri.istekler.size(), 7);
}

// The SMS gateway works throughout and the mail server is down at first. A row that has e-mail as
// its one way waits for the server, but a row that also goes by SMS is settled by the SMS and
// loses its e-mail. Repeating it for the mail's sake would send the SMS twice.
TEST_F(PulsendTesti, UnreachableSmtpLeavesEmailOnlyRowsWaitingAndBothWaysRowsGoOnce) {
    // Called again later with the port of the running server. The new value takes effect because
    // each pas() is a new process that reads the ini afresh.
    const auto ayarYaz = [&](int smtpPort) {
        mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\n[MailAyar]\nServer=127.0.0.1\nPort=%2\n"
                                             "Kullanici=posta\nParola=gizli\nKimden=kulup@example.com\n")
                                  .arg(gecit_.adres())
                                  .arg(smtpPort));
    };
    ayarYaz(kapaliPort());
    const int a = anlikMesaj(QStringLiteral("yalnız e-posta"), QString(), 1, QStringLiteral("uye@example.com"));
    const int m1 = uye(QStringLiteral("Ayşe"), QStringLiteral("Öz"), QString(), {}, QStringLiteral("ayse@example.com"));
    const int m2 = uye(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("05321112233"), {},
                       QStringLiteral("can@example.com"));
    const int p1 = plan(m1, 1, 0, 1); // payment day, e-mail only
    const int p2 = plan(m2, 0, 5, 2); // before payment, SMS and e-mail
    const int t1 = taksit(m1, bugun_);
    const int t2 = taksit(m2, bugun_.addDays(2));

    SurecSonucu s = pas();
    EXPECT_EQ(s.kod, 4) << s.cikti.toStdString();
    // Two e-mail rows and the mail half of a third are affected, yet there is one outage warning.
    EXPECT_EQ(s.cikti.count(QStringLiteral("SMTP sunucusuna ulaşılamıyor")), 1) << s.cikti.toStdString();
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("E-posta gönderilemedi"))) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 0);
    EXPECT_EQ(planTarihi(p1), bugun_.addDays(-1));
    EXPECT_EQ(bayraklar(t1), (QList<int>{0, 0, 0}));
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip = 3 AND MesajID = ?"), {p1}).toInt(), 1);
    // The both-ways row went by SMS and is handled; its e-mail is not tried again.
    ASSERT_EQ(gecit_.istekler.size(), 1);
    EXPECT_EQ(planTarihi(p2), bugun_);
    EXPECT_EQ(bayraklar(t2), (QList<int>{1, 0, 0}));

    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli")));
    ayarYaz(smtp.port());
    s = pas();
    EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_TRUE(bekle([&] { return smtp.postalar().size() >= 2; }, 5000));
    QStringList alicilar;
    for (const QJsonObject &m : smtp.postalar()) alicilar << m.value("rcpt_tos").toArray().first().toString();
    alicilar.sort();
    EXPECT_EQ(alicilar, (QStringList{QStringLiteral("ayse@example.com"), QStringLiteral("uye@example.com")}));
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(planTarihi(p1), bugun_);
    EXPECT_EQ(bayraklar(t1), (QList<int>{0, 1, 0}));
    EXPECT_EQ(gecit_.istekler.size(), 1);

    s = pas();
    EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
    // That no further mail arrives cannot be awaited as a condition, so the test leaves a moment
    // in which a stray one would show.
    QThread::msleep(300);
    EXPECT_EQ(smtp.postalar().size(), 2);
    EXPECT_EQ(gecit_.istekler.size(), 1);
}

TEST_F(PulsendTesti, RefusedBothWaysRowSendsItsEmailOnceWithTheAcceptedSms) {
    // An immediate row asking for SMS and e-mail is taken again while the
    // gateway refuses; its e-mail must not go again at every pass.
    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli")));
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\n[MailAyar]\nServer=127.0.0.1\nPort=%2\n"
                                         "Kullanici=posta\nParola=gizli\nKimden=kulup@example.com\n")
                              .arg(gecit_.adres())
                              .arg(smtp.port()));
    const int a = anlikMesaj(QStringLiteral("ikisi birden"), QStringLiteral("05321112233"), 2,
                             QStringLiteral("uye@example.com"));
    gecit_.yanitlar = {QStringLiteral("000000HATA")};
    // The one reply in the list serves both rounds. Each pass sends the SMS once more and is
    // refused, so the total equals i and the row stays at 2.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(pas().kod, 0);
        EXPECT_EQ(durum(a), 2);
        EXPECT_EQ(gecit_.istekler.size(), i);
    }
    gecit_.yanitlar = {QStringLiteral("000000OK")};
    ASSERT_EQ(pas().kod, 0);
    EXPECT_EQ(durum(a), 1);
    ASSERT_TRUE(bekle([&] { return !smtp.postalar().isEmpty(); }, 5000));
    ASSERT_EQ(pas().kod, 0);
    QThread::msleep(300);
    // Counted after four passes, two refused, one accepted and one with nothing to do, so a mail
    // sent along with a refused SMS would raise this number. The three requests are the first
    // three passes.
    EXPECT_EQ(smtp.postalar().size(), 1);
    EXPECT_EQ(gecit_.istekler.size(), 3);
}

// Text from the gateway is outside input. If it is neither OK nor HATA, an immediate row counts as
// refused and is taken again, and the text must not break up the log.
TEST_F(PulsendTesti, UnrecognisedReplyIsNotCountedAsSentAndIsLoggedEscaped) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("birinci"), QStringLiteral("05321112233"));
    const int b = anlikMesaj(QStringLiteral("ikinci"), QStringLiteral("05321112244"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112255"));
    const int p = plan(u, 1, 0);
    const int t = taksit(u, bugun_);
    // A reply that tries to write a log line of its own.
    const QString sahte = QStringLiteral("bozuk\n2099-01-01T00:00:00 Pulsend [uyari] SAHTE\r\x1b[2K");
    gecit_.yanitlar = {QStringLiteral("000000OK"), sahte};
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(durum(b), 2); // its own status, not the previous row's "sent"
    // A planned row is handled whatever the gateway answered.
    EXPECT_EQ(planTarihi(p), bugun_);
    EXPECT_EQ(bayraklar(t), (QList<int>{0, 1, 0}));
    for (const QString &satir : s.cikti.split(u'\n'))
        EXPECT_FALSE(satir.startsWith(QStringLiteral("2099-"))) << satir.toStdString();
    // Line feed, carriage return and escape appear as the visible sequences \n, \r and \x1b, so
    // the whole reply stays on one log line.
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("bozuk\\n2099-01-01T00:00:00 Pulsend [uyari] SAHTE\\r\\x1b[2K")))
        << s.cikti.toStdString();

    // Taken again at the next pass, and then sent.
    gecit_.yanitlar = {QStringLiteral("000000OK")};
    ASSERT_EQ(pas().kod, 0);
    EXPECT_EQ(durum(b), 1);
    // Three requests in the first pass, then row b alone in the second.
    EXPECT_EQ(gecit_.istekler.size(), 4);
}

// Entries are checked one by one after the list is split at the semicolon. One usable number is
// enough to send the row and mark it 1; with none left there is no request and the row gets 2.
TEST_F(PulsendTesti, SeveralNumbersGoApartAndWhatIsNoPhoneNumberNever) {
    ayarla(2, QStringLiteral("NumaraAyraci2=|"));
    // Two numbers already run together into one, next to a real one and a short one.
    const int karisik = anlikMesaj(QStringLiteral("bir"), QStringLiteral("0532111223305331112233;05324445566;12"));
    const int bozuk = anlikMesaj(QStringLiteral("iki"), QStringLiteral("0532111223305331112233"));
    // Asks for both ways but has neither a usable number nor a usable address, so nothing can go
    // out.
    const int ikiYol = anlikMesaj(QStringLiteral("üç"), QStringLiteral("abc"), 2, QStringLiteral("yok"));
    const int iki = anlikMesaj(QStringLiteral("dört"), QStringLiteral("05321112233;(0532) 777 88 99"));
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 2);
    EXPECT_TRUE(gecit_.istekler[0].govde.contains("mesaj=bir&numaralar=05324445566&"))
        << gecit_.istekler[0].govde.toStdString();
    // The two numbers are joined with the configured |, which is sent as %7C, and (0532) 777 88 99
    // is reduced to its digits.
    EXPECT_TRUE(gecit_.istekler[1].govde.contains("&numaralar=05321112233%7C05327778899&"))
        << gecit_.istekler[1].govde.toStdString();
    EXPECT_EQ(durum(karisik), 1);
    EXPECT_EQ(durum(iki), 1);
    // Nothing was sent for these: not marked sent.
    EXPECT_EQ(durum(bozuk), 2);
    EXPECT_EQ(durum(ikiYol), 2);
    // Four entries are rejected, the joined number twice, 12 and abc, but three warnings are
    // expected: they do not come one per entry.
    EXPECT_EQ(s.cikti.count(QStringLiteral("telefon numarası değil")), 3) << s.cikti.toStdString();
}

TEST_F(PulsendTesti, PlainHttpGatewayWithAPasswordIsWarnedAtStart) {
    struct Durum {
        QString adres;
        QString parola;
        bool uyari;
    };
    // The second case has a leading space and an upper-case scheme and must still be recognised as
    // plain HTTP. https, or an empty password, gives no warning. The queue is empty, so nothing is
    // sent to these addresses and the exit code stays 0.
    for (const Durum &d : {Durum{QStringLiteral("http://127.0.0.1:1/a"), QStringLiteral("s3cret"), true},
                           Durum{QStringLiteral(" HTTP://127.0.0.1:1/a"), QStringLiteral("s3cret"), true},
                           Durum{QStringLiteral("https://127.0.0.1:1/a"), QStringLiteral("s3cret"), false},
                           Durum{QStringLiteral("http://127.0.0.1:1/a"), QString(), false}}) {
        mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\nParola=%2\n").arg(d.adres, d.parola));
        const SurecSonucu s = pas();
        EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
        EXPECT_EQ(s.cikti.contains(QStringLiteral("şifresiz (http://)")), d.uyari) << d.adres.toStdString();
        // QString::contains is true for an empty string, so the check would fail in the case
        // without a password.
        if (!d.parola.isEmpty()) {
            EXPECT_FALSE(s.cikti.contains(d.parola));
        }
    }
}

TEST_F(PulsendTesti, RequestThatLeftWithoutAnAnswerCountsAsSentOnce) {
    // The gateway takes the request and closes without a word: it may have sent
    // the SMS, so the time-out rule counts it as sent rather than sending twice.
    ayarla(2);
    gecit_.yanitsizKapat = true;
    const int a = anlikMesaj(QStringLiteral("yanıtsız"), QStringLiteral("05321112233"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112255"));
    const int p = plan(u, 1, 0);
    taksit(u, bugun_);
    MesajServisi servis;
    // The service would otherwise take the real date, and the instalment due on bugun_ would not
    // match the payment-day plan.
    servis.bugunAyarla([this] { return bugun_; });
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    servis.yanitZamanAsimiAyarla(10); // 1 s instead of 10
    bool tamam = false;
    ASSERT_TRUE(tekPasBekle(servis, &tamam));
    EXPECT_TRUE(tamam);
    EXPECT_FALSE(servis.bekleyenKaldi());
    // No rest was started: a gateway that accepted the request counts as reachable, although it
    // did not answer.
    EXPECT_EQ(servis.smsDinlenmesi(), 0);
    EXPECT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(planTarihi(p), bugun_);
    ASSERT_TRUE(tekPasBekle(servis));
    EXPECT_EQ(gecit_.istekler.size(), 2);
}

// After a failed connection the channel rests before it is tried again. Each further failure
// doubles the rest up to the limit given as second argument, both in milliseconds, and a success
// sets it back to 0. The log gets one line when the outage begins and one when it ends.
TEST_F(PulsendTesti, UnreachableGatewayRestsDoublingAndIsWarnedOncePerOutage) {
    const quint16 port = kapaliPort();
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=http://127.0.0.1:%1/api-center/\n").arg(port));
    const int a = anlikMesaj(QStringLiteral("bekleyen"), QStringLiteral("05321112233"));
    {
        // While the channel rests, passes leave its rows alone.
        GunlukYakalayici gunluk;
        MesajServisi servis;
        ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
        servis.dinlenmeAyarla(60000, 120000);
        ASSERT_TRUE(tekPasBekle(servis));
        EXPECT_TRUE(servis.bekleyenKaldi());
        EXPECT_EQ(servis.smsDinlenmesi(), 60000);
        ASSERT_TRUE(tekPasBekle(servis));
        EXPECT_TRUE(servis.bekleyenKaldi());
        EXPECT_EQ(servis.smsDinlenmesi(), 60000); // not tried again, so not doubled
        EXPECT_EQ(gunluk.say(QStringLiteral("SMS ağ geçidine ulaşılamıyor")), 1);
    }
    // The block above had to close first: the second service can start only once the earlier one
    // has released the instance lock. The new catcher also starts its count at zero.
    GunlukYakalayici gunluk;
    MesajServisi servis;
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    servis.dinlenmeAyarla(200, 800);
    QList<int> dinlenmeler;
    for (int i = 0; i < 4; ++i) {
        // Sleeps just past the current rest, so that the next pass really tries the channel. A
        // pass made earlier would leave the rest as it is, as shown above.
        if (i > 0) QThread::msleep(dinlenmeler.last() + 50);
        ASSERT_TRUE(tekPasBekle(servis));
        dinlenmeler << servis.smsDinlenmesi();
    }
    // 200 doubles to 400 and then to 800; the next doubling would give 1600 and is held at the
    // limit of 800.
    EXPECT_EQ(dinlenmeler, (QList<int>{200, 400, 800, 800}));
    EXPECT_EQ(gunluk.say(QStringLiteral("SMS ağ geçidine ulaşılamıyor")), 1);
    EXPECT_EQ(durum(a), 0);

    TestAgGecidi geri(port);
    ASSERT_TRUE(geri.dinliyor());
    // Longer than the last rest of 800 ms, otherwise the pass would leave the row waiting although
    // the gateway is back.
    QThread::msleep(850);
    ASSERT_TRUE(tekPasBekle(servis));
    EXPECT_EQ(servis.smsDinlenmesi(), 0);
    EXPECT_FALSE(servis.bekleyenKaldi());
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(geri.istekler.size(), 1);
    EXPECT_EQ(gunluk.say(QStringLiteral("SMS ağ geçidine yeniden ulaşıldı")), 1);
}

// Sending an SMS cannot be undone, but writing its result can fail. The service then has to make
// up for the writing in a later pass without a second request. Both passes use the same service
// object.
TEST_F(PulsendTesti, MessageWhoseResultCouldNotBeWrittenIsNotSentAgain) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("anlık"), QStringLiteral("05321112299"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    const int p = plan(u, 1, 0);
    const int t = taksit(u, bugun_);
    MesajServisi servis;
    servis.bugunAyarla([this] { return bugun_; });
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    // While the first SMS is out, the instalments table goes away: the planned
    // row's SMS goes, but its result cannot be written.
    QObject::connect(&gecit_, &TestAgGecidi::istekGeldi, [&] {
        // Limited to the first request, because the second would otherwise try to rename a table
        // that is already gone.
        if (gecit_.istekler.size() == 1) sql(QStringLiteral("RENAME TABLE odeme_plani TO odeme_plani_gizli"));
    });
    // Starts as true so that the false expected below must have come from the pass itself.
    bool tamam = true;
    ASSERT_TRUE(tekPasBekle(servis, &tamam));
    EXPECT_FALSE(tamam);
    ASSERT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(planTarihi(p), bugun_.addDays(-1)); // the unit was rolled back whole

    sql(QStringLiteral("RENAME TABLE odeme_plani_gizli TO odeme_plani"));
    ASSERT_TRUE(tekPasBekle(servis, &tamam));
    EXPECT_TRUE(tamam);
    EXPECT_EQ(gecit_.istekler.size(), 2); // written, not sent again
    EXPECT_EQ(planTarihi(p), bugun_);
    EXPECT_EQ(bayraklar(t), (QList<int>{0, 1, 0}));
    EXPECT_EQ(planliSatir(), 0);
}

// gitmedi decides what becomes of a message: if the request never left, the row may wait and be
// sent later; if it did leave, a repeat could deliver the SMS twice.
TEST(SmsGecidi, TellsARequestThatNeverLeftFromOneThatDid) {
    const auto gonder = [](const QString &adres) {
        // The request blocks its thread, while the gateway object lives in the test thread and
        // needs that thread's events to answer. The call therefore runs in a worker while the test
        // thread waits in bekle.
        QFuture<HttpYaniti> f = QtConcurrent::run([adres] { return smsIstegiGonder(adres, QStringLiteral("a=1"), 10); });
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_TRUE(bekle([&] { return f.isFinished(); }, 20000));
        return f.result();
    };
    HttpYaniti y = gonder(QStringLiteral("http://127.0.0.1:%1/a").arg(kapaliPort()));
    EXPECT_FALSE(y.tamam);
    EXPECT_TRUE(y.gitmedi) << y.hata.toStdString();
    // A scheme that is not HTTP is turned down before anything is sent, so it counts as never
    // left.
    y = gonder(QStringLiteral("ftp://127.0.0.1/a"));
    EXPECT_TRUE(y.gitmedi);
    TestAgGecidi yanitsiz;
    yanitsiz.yanitsizKapat = true;
    y = gonder(yanitsiz.adres());
    EXPECT_FALSE(y.tamam);
    EXPECT_FALSE(y.gitmedi) << y.hata.toStdString();
    EXPECT_EQ(yanitsiz.istekler.size(), 1);
}

// A request that was delivered but not answered within the time limit counts as sent, as with a
// closed connection. Both rows run into the full wait, so this test needs about 20 seconds.
TEST_F(PulsendTesti, SilentGatewayTimesOutAndCountsAsSent) {
    ayarla(2);
    gecit_.yanitlar.clear(); // never answers
    const int a = anlikMesaj(QStringLiteral("sessiz"), QStringLiteral("05321112233"));
    const int b = anlikMesaj(QStringLiteral("ikinci"), QStringLiteral("05321112244"));
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    // Each row got its own request: the first, abandoned after 10 s, did not
    // keep the second from going out.
    EXPECT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(durum(b), 1);
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("yanıt vermedi")));
}

// Started without --pass, the program keeps running as a service. It is told to quit while the
// first SMS waits for its answer, and the database must look as if that message had not been
// tried.
TEST_F(PulsendTesti, QuitDuringAWaitLeavesTheRowUntouched) {
    bugun_ = QDate::currentDate(); // the service runs on the real clock
    ayarla(2);
    gecit_.yanitlar.clear();
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    const int p = plan(u, 1, 0, 0, 0);
    taksit(u, bugun_);
    const int a = anlikMesaj(QStringLiteral("bekleyen"), QStringLiteral("05321112299"));
    QProcess surec;
    surec.setProcessChannelMode(QProcess::MergedChannels);
    surec.start(pulsendYolu(), {QStringLiteral("--config"), klasor_, QStringLiteral("--headless")});
    ASSERT_TRUE(bekle([&] { return !gecit_.istekler.isEmpty(); }, 20000)) << surec.readAll().toStdString();
    ::kill(surec.processId(), SIGTERM);
    // 5 seconds is half of the 10 second answer limit, so the program has to break off the wait
    // and cannot simply let it run out.
    ASSERT_TRUE(bekle([&] { return surec.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(surec.exitCode(), 0);
    EXPECT_EQ(durum(a), 0);
    // The planned row had been queued by the scan and is still there, and the single request
    // counted below shows that it was not started after the signal.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip = 3")).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {p}).toDate(), bugun_.addDays(-1));
    EXPECT_EQ(gecit_.istekler.size(), 1);
}

// Without --pass and --headless the program runs with its window and starts passes by itself. The
// test does nothing but watch the row until it is marked sent.
TEST_F(PulsendTesti, WindowModeRunsThePassTimer) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("pencere"), QStringLiteral("05321112233"));
    QProcess surec;
    surec.setProcessChannelMode(QProcess::MergedChannels);
    surec.start(pulsendYolu(), {QStringLiteral("--config"), klasor_}); // offscreen platform from the test environment
    ASSERT_TRUE(bekle([&] { return durum(a) == 1; }, 20000)) << surec.readAll().toStdString();
    // A second instance on the same database is refused while this one runs.
    const SurecSonucu ikinci = pas();
    EXPECT_EQ(ikinci.kod, 2) << ikinci.cikti.toStdString();
    ::kill(surec.processId(), SIGTERM);
    ASSERT_TRUE(bekle([&] { return surec.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(surec.exitCode(), 0);
    EXPECT_EQ(gecit_.istekler.size(), 1);
}

// A pass sends what is queued, but the scan for due plans runs in passes 1, 4, 7 and so on.
TEST_F(PulsendTesti, ScanRunsOnTheFirstPassAndThenEveryThirdOne) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("bir"), QStringLiteral("05321112233"));
    MesajServisi servis;
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    servis.pasAraligiAyarla(2); // 61 ticks between passes: about 0.1 s instead of 12 s
    QList<int> taramaliPaslar;
    int pasSayisi = 0;
    // The scan is reported before its pass ends, when pasSayisi still holds the number of finished
    // passes, hence the + 1 for the current one.
    QObject::connect(&servis, &MesajServisi::taramaYapildi, [&] { taramaliPaslar.append(pasSayisi + 1); });
    QObject::connect(&servis, &MesajServisi::pasBitti, [&](bool tamam) {
        EXPECT_TRUE(tamam);
        ++pasSayisi;
        if (pasSayisi == 2) anlikMesaj(QStringLiteral("iki"), QStringLiteral("05321112244")); // written between passes
    });
    servis.hizmeteBasla();
    ASSERT_TRUE(bekle([&] { return pasSayisi >= 7; }, 30000));
    // Stops the timer before the results are read. A pass or two beyond the seventh would not
    // change the list, as the next scan would come with the tenth.
    servis.ProgramKapa();
    EXPECT_EQ(taramaliPaslar, (QList<int>{1, 4, 7}));
    EXPECT_EQ(durum(a), 1);
    // The row written while the service ran went at the next pass, once.
    EXPECT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Durum = 1")).toInt(), 2);
}

TEST_F(PulsendTesti, LostConnectionIsReopenedWithTheLock) {
    ayarla(2);
    MesajServisi servis;
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    const QString kilit = tekKopyaKilidiAdi(ayar_.database);
    // IS_USED_LOCK gives the id of the connection that holds the lock, which here is the service's
    // own database connection.
    const int eski = deger(QStringLiteral("SELECT IS_USED_LOCK(?)"), {kilit}).toInt();
    ASSERT_GT(eski, 0);
    // The server frees a named lock when its connection ends, so the service loses connection and
    // lock together and has to regain both before it sends.
    sql(QStringLiteral("KILL CONNECTION %1").arg(eski)); // an id from the server, not outside input
    const int a = anlikMesaj(QStringLiteral("yeniden"), QStringLiteral("05321112233"));
    bool bitti = false, tamam = false;
    QObject::connect(&servis, &MesajServisi::pasBitti, [&](bool t) {
        bitti = true;
        tamam = t;
    });
    servis.tekPas();
    ASSERT_TRUE(bekle([&] { return bitti; }, 20000));
    EXPECT_TRUE(tamam);
    EXPECT_EQ(durum(a), 1);
    const int yeni = deger(QStringLiteral("SELECT IS_USED_LOCK(?)"), {kilit}).toInt();
    EXPECT_GT(yeni, 0);
    // A different id proves that the lock is held by a new connection. Without it a second
    // instance could start beside this one.
    EXPECT_NE(yeni, eski);
}

TEST_F(PulsendTesti, SecondInstanceOnTheSameDatabaseIsRefused) {
    ayarla(2);
    // The test's own connection takes the lock and so plays the other instance; the 0 means it
    // does not wait for it. The lock belongs to that connection, which is why the release further
    // down goes through the same helper.
    ASSERT_EQ(deger(QStringLiteral("SELECT GET_LOCK(?, 0)"), {tekKopyaKilidiAdi(ayar_.database)}).toInt(), 1);
    const int a = anlikMesaj(QStringLiteral("iki kez gitmesin"), QStringLiteral("05321112233"));
    SurecSonucu s = pas();
    EXPECT_EQ(s.kod, 2);
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("başka bir Pulsend zaten çalışıyor"))) << s.cikti.toStdString();
    EXPECT_TRUE(gecit_.istekler.isEmpty());
    EXPECT_EQ(durum(a), 0);
    sql(QStringLiteral("SELECT RELEASE_LOCK(?)"), {tekKopyaKilidiAdi(ayar_.database)});
    s = pas();
    EXPECT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 1);
}

TEST_F(PulsendTesti, StartDeletesLogIniAndReportsErrors) {
    ayarla(2);
    QFile log(QDir(klasor_).filePath(QStringLiteral("Log.ini")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    // The plan below asks for a warning row, so the missing table makes the pass run into a
    // database error.
    sql(QStringLiteral("DROP TABLE uyari_tampon"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    plan(u, 1, 0, 0, 1);
    taksit(u, bugun_);
    SurecSonucu s = pas();
    EXPECT_FALSE(QFileInfo::exists(log.fileName()));
    EXPECT_EQ(s.kod, 1) << s.cikti.toStdString(); // database error in the scan

    // No server at all: exit code 3 with the message of the window.
    QTemporaryDir bos;
    // The database login is read from this file. Nothing is expected to listen on port 1, so the
    // connection fails at the start, before any pass, which gives code 3 and not 1.
    QFile ini(QDir(bos.path()).filePath(QStringLiteral("Velkora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Login]\nServer=127.0.0.1\nPort=%1\nUser=root\n").arg(1).toUtf8());
    ini.close();
    s = pulsendCalistir({QStringLiteral("--config"), bos.path(), QStringLiteral("--pass")});
    EXPECT_EQ(s.kod, 3);
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("Veritabanına bağlantı kurulamadı"))) << s.cikti.toStdString();
}

} // namespace
