// The server list of [login] server: every entry becomes a node with its own
// port or [login] port; bad entries are refused with the entry's place.

#include "db/BaglantiAyarlari.h"
#include "db/DugumListesi.h"

#include <gtest/gtest.h>

namespace velkora::test {
namespace {

// One row of the table. An empty dugumler sends the test down the refusal branch, where
// hataParcasi must occur in the message; a row that expects success therefore needs at least one
// node.
struct Durum {
    const char *ad;
    const char *server;
    QList<Dugum> dugumler; // empty: refused
    const char *hataParcasi = "";
};

// Google Test finds this through the argument's namespace, so it has to stay beside Durum.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const Durum &d, std::ostream *os) { *os << d.ad; }

// The 3306 in rows without a port is the default that the test passes in. In " a , b:4000 ,c" the
// spaces go, b keeps 4000, and a and c get 3306. A wholly empty setting is one node with an empty
// host, yet a lone comma is refused as an empty first entry, and a trailing comma makes an empty
// last one. A bare "::1" is taken whole as an address; a port after IPv6 needs the brackets.
const Durum kDurumlar[] = {
    {"TekSunucu", "db.kulup", {{QStringLiteral("db.kulup"), 3306}}},
    {"TekSunucuBosluklu", "  10.0.0.5 ", {{QStringLiteral("10.0.0.5"), 3306}}},
    {"BosAyarKutuphaneninVarsayilani", "", {{QString(), 3306}}},
    {"TekSunucuPortlu", "db.kulup:3310", {{QStringLiteral("db.kulup"), 3310}}},
    {"ListePortlu",
     "10.0.0.1:3307,10.0.0.2:3308,10.0.0.3:3309",
     {{QStringLiteral("10.0.0.1"), 3307}, {QStringLiteral("10.0.0.2"), 3308}, {QStringLiteral("10.0.0.3"), 3309}}},
    {"ListeKarisik",
     " a , b:4000 ,c",
     {{QStringLiteral("a"), 3306}, {QStringLiteral("b"), 4000}, {QStringLiteral("c"), 3306}}},
    {"Ipv6Koseli", "[::1]:3320,[fe80::2]", {{QStringLiteral("::1"), 3320}, {QStringLiteral("fe80::2"), 3306}}},
    {"Ipv6Ciplak", "::1", {{QStringLiteral("::1"), 3306}}},
    {"BosGirisOrtada", "a,,b", {}, "2. girişi boş"},
    {"BosGirisSonda", "a,b,", {}, "3. girişi boş"},
    {"YalnizVirgul", ",", {}, "1. girişi boş"},
    {"PortSayiDegil", "a,b:abc", {}, "2. girişi 'b:abc': port"},
    {"PortBos", "a:,b", {}, "1. girişi 'a:': port"},
    {"PortSifir", "a:0", {}, "port 1-65535"},
    {"PortBuyuk", "a,b:65536", {}, "port 1-65535"},
    {"PortEksi", "a:-1", {}, "port 1-65535"},
    {"SunucuAdiYok", "a,:3307", {}, "2. girişi ':3307': sunucu adı yok"},
    {"KoseliKapanmamis", "[::1:3307", {}, "']' eksik"},
    {"KoseliSonrasiCop", "[::1]x", {}, "anlaşılamadı"},
};

class DugumListesiTest : public ::testing::TestWithParam<Durum> {};

TEST_P(DugumListesiTest, Ayir) {
    const Durum &d = GetParam();
    const Sonuc<QList<Dugum>> s = dugumleriAyir(QString::fromUtf8(d.server), 3306);
    if (d.dugumler.isEmpty()) {
        ASSERT_FALSE(s) << "accepted";
        EXPECT_TRUE(s.hata().contains(QString::fromUtf8(d.hataParcasi))) << s.hata().toStdString();
        EXPECT_TRUE(s.hata().startsWith(QStringLiteral("Velkora.ini [login] server"))) << s.hata().toStdString();
        // A refused row has no nodes to compare, and s holds no list to read.
        return;
    }
    ASSERT_TRUE(s) << s.hata().toStdString();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(s->size(), d.dugumler.size());
    for (qsizetype i = 0; i < s->size(); ++i) {
        EXPECT_EQ(s->at(i).sunucu, d.dugumler[i].sunucu) << i;
        EXPECT_EQ(s->at(i).port, d.dugumler[i].port) << i;
    }
}

// The row's ad becomes part of the test name, so it must be unique in the table and made of ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Girisler, DugumListesiTest, ::testing::ValuesIn(kDurumlar),
                         [](const auto &i) { return std::string(i.param.ad); });

TEST(DugumListesi, PortsizGirisAyardakiPortuAlir) {
    // 4406 differs from the 3306 used in the table, so a default fixed inside the parser would be
    // caught here.
    const Sonuc<QList<Dugum>> s = dugumleriAyir(QStringLiteral("a,b:3307"), 4406);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->at(0).port, 4406);
    EXPECT_EQ(s->at(1).port, 3307);
}

TEST(DugumListesi, MesajlardakiAdlar) {
    BaglantiAyarlari a;
    a.server = QStringLiteral("a, [::1]:3307");
    a.port = 3310;
    // Entries without a port are shown with a.port, here a:3310, while a port of their own stays.
    // The IPv6 address keeps its brackets, without which its colons would run into the port.
    EXPECT_EQ(dugumlerMetni(a), QStringLiteral("a:3310, [::1]:3307"));
    a.server = QStringLiteral("db");
    EXPECT_EQ(dugumlerMetni(a), QStringLiteral("db:3310"));
}

} // namespace
} // namespace velkora::test
