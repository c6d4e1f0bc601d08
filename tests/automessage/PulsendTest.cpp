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
#include <csignal>

using namespace velkora;
using namespace velkora::test;

namespace {

class PulsendTesti : public MesajTesti {
protected:
    void SetUp() override {
        MesajTesti::SetUp();
        klasor_ = iniKlasoru();
    }

    void ayarla(int op = 2, const QString &ek = {}) {
        mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kulup\nParola=s3cret&x\nGonderen=KULUP\n"
                                             "MesajOperatorNo=%2\n%3\n")
                                  .arg(gecit_.adres())
                                  .arg(op)
                                  .arg(ek));
    }

    SurecSonucu pas(const QDate &gun = {}) {
        const QDate g = gun.isValid() ? gun : bugun_;
        return pulsendCalistir({QStringLiteral("--config"), klasor_, QStringLiteral("--pass"), QStringLiteral("--today"),
                                g.toString(Qt::ISODate)});
    }

    int durum(int id) { return deger(QStringLiteral("SELECT Durum FROM mesaj_tampon WHERE id = ?"), {id}).toInt(); }

    QString klasor_;
    TestAgGecidi gecit_;
};

TEST_F(PulsendTesti, ImmediateRowsSentRefusedAndSentAgain) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("Merhaba Ayşe"), QStringLiteral("0532 111 22 33"));
    const int b = anlikMesaj(QStringLiteral("İkinci"), QStringLiteral("05324445566"));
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
    EXPECT_EQ(i.govde, "islem=1&user=kulup&pass=s3cret&x&mesaj=Merhaba+Ay%FEe&numaralar=05321112233&baslik=KULUP");

    // The refused row goes again at the next pass; the sent one does not.
    gecit_.yanitlar = {QStringLiteral("ID:14 OK")};
    s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 3);
    EXPECT_TRUE(gecit_.istekler[2].govde.contains("mesaj=%DDkinci"));
    EXPECT_EQ(durum(b), 1);
}

TEST_F(PulsendTesti, OperatorOneEncodesNumbersAndReadsCodes) {
    mesajAyarYaz(klasor_, QStringLiteral("[MesajAyar]\nAdres=%1\nKullanici=kul üp\nParola=p&w\nGonderen=Kulüp\n"
                                         "MesajOperatorNo=1\nKarakterDegistir=1\n")
                              .arg(gecit_.adres(QStringLiteral("/gonder"))));
    const int a = anlikMesaj(QString(60, QChar(0x015F)), QStringLiteral("05321112233;05324445566"));
    const int b = anlikMesaj(QStringLiteral("x"), QStringLiteral("05321112233"));
    gecit_.yanitlar = {QStringLiteral("3409 alındı"), QStringLiteral("3407")};
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_EQ(durum(a), 1);
    EXPECT_EQ(durum(b), 2);
    ASSERT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(gecit_.istekler[0].istekSatiri, "POST /gonder HTTP/1.0");
    const QByteArray beklenen = "islem=1&user=kul+%FCp&pass=p%26w&mesaj=" + QByteArray("%FE").repeated(53) +
                                "%&numaralar=%30%35%33%32%31%31%31%32%32%33%33%3B%30%35%33%32%34%34%34%35%35%36%36"
                                "&baslik=Kul%FCp";
    EXPECT_EQ(gecit_.istekler[0].govde, beklenen);
}

TEST_F(PulsendTesti, PlannedReminderIsHandledOnceADayEvenWhenRefused) {
    ayarla(2);
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    const int p = plan(u, 0, 5, 0, 1);
    const int hedef = taksit(u, bugun_.addDays(3));
    const int diger = taksit(u, bugun_.addDays(4));
    gecit_.yanitlar = {QStringLiteral("000000HATA")};
    SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    ASSERT_EQ(gecit_.istekler.size(), 1);
    EXPECT_TRUE(gecit_.istekler[0].govde.contains("mesaj=Say%FDn+Ali+Kaya%2C+taksit+%F6demenize+%33+g%FCn"))
        << gecit_.istekler[0].govde.constData();
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {p}).toDate(), bugun_);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {hedef}).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {diger}).toInt(), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon")).toInt(), 0);
    EXPECT_EQ(uyarilar(), QStringList{QStringLiteral("%1:Ödeme gününe 3 gün var").arg(u)});

    // Same day again: the plan is stamped, nothing goes out.
    s = pas();
    ASSERT_EQ(s.kod, 0);
    EXPECT_EQ(gecit_.istekler.size(), 1);
    // Next day: the other instalment.
    s = pas(bugun_.addDays(1));
    ASSERT_EQ(s.kod, 0);
    ASSERT_EQ(gecit_.istekler.size(), 2);
    EXPECT_EQ(deger(QStringLiteral("SELECT MesajOnce FROM odeme_plani WHERE id = ?"), {diger}).toInt(), 1);
}

TEST_F(PulsendTesti, AfterHandlingSetsExactlyTheNamedReminderFlag) {
    ayarla(2);
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    plan(u, 1, 0, 0, 0);
    plan(u, 2, 3, 0, 0);
    const int bugunku = taksit(u, bugun_);
    const int gecmis = taksit(u, bugun_.addDays(-7));
    ASSERT_EQ(pas().kod, 0);
    QSqlQuery q = sql(QStringLiteral("SELECT id, MesajOnce, MesajGun, MesajSonra FROM odeme_plani ORDER BY id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), bugunku);
    EXPECT_EQ((QList<int>{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}), (QList<int>{0, 1, 0}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), gecmis);
    EXPECT_EQ((QList<int>{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}), (QList<int>{0, 0, 1}));
}

TEST_F(PulsendTesti, EmailGoesThroughARealSmtpServerWithLogin) {
    TestSmtpSunucusu smtp;
    ASSERT_TRUE(smtp.baslat(QStringLiteral("posta"), QStringLiteral("gizli")));
    const auto muhur = GizliDepo().koru(QStringLiteral("gizli"));
    ASSERT_TRUE(muhur);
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
    EXPECT_TRUE(gecit_.istekler.isEmpty()); // e-mail only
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
    EXPECT_EQ(m.value("body").toString().trimmed(), QStringLiteral("Sayın Ayşe Öz, bugün taksit ödeme gününüzdür."));
    // Both rows handled: plans stamped, queue empty.
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM personel_mesaj WHERE Tarih = ? AND id IN (?, ?)"),
                    {bugun_, p, pg})
                  .toInt(),
              2);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon")).toInt(), 0);
}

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
    anlikMesaj(QStringLiteral("e-posta"), QString(), 1, QStringLiteral("uye@example.com"));
    const SurecSonucu s = pas();
    ASSERT_EQ(s.kod, 0) << s.cikti.toStdString();
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("E-posta gönderilemedi"))) << s.cikti.toStdString();
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << s.cikti.toStdString();
    EXPECT_TRUE(smtp.postalar().isEmpty());
}

TEST(SmsGecidiTls, HttpsSpeaksTlsAndVerifiesTheCertificate) {
    // A local TLS server with a self-signed certificate: the request goes over
    // TLS to the port in the address and is refused for the untrusted certificate.
    QTemporaryDir klasor;
    const QString sertifika = QDir(klasor.path()).filePath(QStringLiteral("s.pem"));
    const QString anahtar = QDir(klasor.path()).filePath(QStringLiteral("k.pem"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                                 QStringLiteral("-keyout"), anahtar, QStringLiteral("-out"), sertifika}),
              0);
    QProcess sunucu;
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
    const HttpYaniti y = smsIstegiGonder(QStringLiteral("https://127.0.0.1:%1/api-center/").arg(port), QStringLiteral("a=1"), 10);
    EXPECT_FALSE(y.tamam);
    EXPECT_TRUE(y.hata.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << y.hata.toStdString();
    sunucu.kill();
    sunucu.waitForFinished(2000);
}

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
    ASSERT_TRUE(bekle([&] { return surec.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(surec.exitCode(), 0);
    EXPECT_EQ(durum(a), 0);
    EXPECT_EQ(deger(QStringLiteral("SELECT COUNT(*) FROM mesaj_tampon WHERE Tip = 3")).toInt(), 1);
    EXPECT_EQ(deger(QStringLiteral("SELECT Tarih FROM personel_mesaj WHERE id = ?"), {p}).toDate(), bugun_.addDays(-1));
    EXPECT_EQ(gecit_.istekler.size(), 1);
}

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

TEST_F(PulsendTesti, ScanRunsOnTheFirstPassAndThenEveryThirdOne) {
    ayarla(2);
    const int a = anlikMesaj(QStringLiteral("bir"), QStringLiteral("05321112233"));
    MesajServisi servis;
    ASSERT_TRUE(servis.baslat(klasor_)) << servis.hataMetni().toStdString();
    servis.pasAraligiAyarla(2); // 61 ticks between passes: about 0.1 s instead of 12 s
    QList<int> taramaliPaslar;
    int pasSayisi = 0;
    QObject::connect(&servis, &MesajServisi::taramaYapildi, [&] { taramaliPaslar.append(pasSayisi + 1); });
    QObject::connect(&servis, &MesajServisi::pasBitti, [&](bool tamam) {
        EXPECT_TRUE(tamam);
        ++pasSayisi;
        if (pasSayisi == 2) anlikMesaj(QStringLiteral("iki"), QStringLiteral("05321112244")); // written between passes
    });
    servis.hizmeteBasla();
    ASSERT_TRUE(bekle([&] { return pasSayisi >= 7; }, 30000));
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
    const int eski = deger(QStringLiteral("SELECT IS_USED_LOCK(?)"), {kilit}).toInt();
    ASSERT_GT(eski, 0);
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
    EXPECT_NE(yeni, eski);
}

TEST_F(PulsendTesti, SecondInstanceOnTheSameDatabaseIsRefused) {
    ayarla(2);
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
    sql(QStringLiteral("DROP TABLE uyari_tampon"));
    const int u = uye(QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("05321112233"));
    plan(u, 1, 0, 0, 1);
    taksit(u, bugun_);
    SurecSonucu s = pas();
    EXPECT_FALSE(QFileInfo::exists(log.fileName()));
    EXPECT_EQ(s.kod, 1) << s.cikti.toStdString(); // database error in the scan

    // No server at all: exit code 3 with the message of the window.
    QTemporaryDir bos;
    QFile ini(QDir(bos.path()).filePath(QStringLiteral("Velkora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Login]\nServer=127.0.0.1\nPort=%1\nUser=root\n").arg(1).toUtf8());
    ini.close();
    s = pulsendCalistir({QStringLiteral("--config"), bos.path(), QStringLiteral("--pass")});
    EXPECT_EQ(s.kod, 3);
    EXPECT_TRUE(s.cikti.contains(QStringLiteral("Veritabanına bağlantı kurulamadı"))) << s.cikti.toStdString();
}

} // namespace
