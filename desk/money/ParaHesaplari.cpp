/*
 * Holds the calculations and input checks behind instalment plans, credit sales and payment
 * allocation. The functions keep no state and touch no database; problems come back as a failed
 * Sonuc with a message for the user, or as nullopt. Money is calculated in whole thousandths, with
 * 128-bit intermediates where amounts are multiplied.
 */
#include "desk/money/ParaHesaplari.h"

#include <functional>

namespace velkora::desk {

QDate ayIlerlet(const QDate &ilk, int ay) {
    if (!ilk.isValid()) return {};
    // Counting months from zero makes the year carry over by plain division. For 30 November 2024
    // plus 3, the total is 24301, which gives year 2025, month 2, and the day drops from 30 to 28.
    const int toplamAy = ilk.year() * 12 + (ilk.month() - 1) + ay;
    const int yil = toplamAy / 12;
    const int ayNo = toplamAy % 12 + 1;
    const int gun = std::min(ilk.day(), QDate(yil, ayNo, 1).daysInMonth());
    return QDate(yil, ayNo, gun);
}

QList<PlanliTaksit> taksitPlani(Para toplam, int n, const QDate &ilk) {
    QList<PlanliTaksit> l;
    const QList<Para> parcalar = paraBol(toplam, n);
    // Each date is stepped from ilk and not from the previous one, since a day shortened by
    // February would otherwise stay short in the later months.
    for (int i = 0; i < parcalar.size(); ++i) l.append({ayIlerlet(ilk, i), parcalar[i]});
    return l;
}

Sonuc<int> taksitSayisiCoz(const QString &metin) {
    bool tamam = false;
    const int n = metin.trimmed().toInt(&tamam);
    if (!tamam || n < 1 || n > kEnFazlaTaksit)
        return Sonuc<int>::basarisiz(
            QStringLiteral("Taksit Sayısı 1 ile %1 arasında bir tam sayı olmalıdır.").arg(kEnFazlaTaksit));
    return n;
}

Sonuc<Para> tutarCoz(const QString &metin, const QString &alan, bool eksiOlabilir) {
    if (metin.trimmed().isEmpty()) return Para();
    const auto p = Para::coz(metin);
    // The limit applies in both directions, so a hugely negative amount is refused here even where
    // negatives are allowed.
    if (!p || *p > Para::enBuyuk() || *p < -Para::enBuyuk())
        return Sonuc<Para>::basarisiz(
            QStringLiteral("\"%1\" alanına geçerli bir tutar yazınız (örnek: 1.250,50; en fazla üç ondalık).").arg(alan));
    if (!eksiOlabilir && *p < Para()) return Sonuc<Para>::basarisiz(QStringLiteral("\"%1\" eksi olamaz.").arg(alan));
    return *p;
}

Sonuc<> uyelikTutarlariDenetle(Para ucret, Para iskonto, Para odenen) {
    if (ucret < Para()) return Sonuc<>::basarisiz(QStringLiteral("Üyelik Ücreti eksi olamaz."));
    if (iskonto < Para()) return Sonuc<>::basarisiz(QStringLiteral("İskonto eksi olamaz."));
    if (odenen < Para()) return Sonuc<>::basarisiz(QStringLiteral("Ödenen Miktar eksi olamaz."));
    // Has to precede the next check, which relies on fee minus discount not being negative. With a
    // fee of 500 and a discount of 50, at most 450 can be paid.
    if (iskonto > ucret)
        return Sonuc<>::basarisiz(
            QStringLiteral("İskonto (%1) üyelik ücretinden (%2) büyük olamaz.").arg(iskonto.tamMetin(), ucret.tamMetin()));
    if (odenen > ucret - iskonto)
        return Sonuc<>::basarisiz(QStringLiteral("Ödenen Miktar (%1) ödenecek tutardan (%2) büyük olamaz.")
                                      .arg(odenen.tamMetin(), (ucret - iskonto).tamMetin()));
    return {};
}

Para kontorUcreti(qint64 miktar, Para birim, int iskontoYuzde) {
    // m × p × (100 − d) in hundred-thousandths, then rounded half away from zero.
    const __int128 ham = __int128(miktar) * birim.binde() * (100 - iskontoYuzde);
    // Division truncates toward zero, so half the divisor is added first, or subtracted for
    // negatives. Three credits at 1.255 less 10 % give 3 × 1255 × 90 = 338850, then 338900 / 100 =
    // 3389, that is 3.389.
    const __int128 yuvarlak = ham >= 0 ? (ham + 50) / 100 : (ham - 50) / 100;
    return Para::binde(qint64(yuvarlak));
}

std::optional<qint64> kontorMiktari(Para fiyat, Para birim, int iskontoYuzde) {
    // Both conditions together keep the divisor below positive. A price of 10.00 at 1.50 per
    // credit less 20 % gives 1000000 / 120000, so 8 credits.
    if (iskontoYuzde >= 100 || birim.binde() <= 0) return std::nullopt;
    // floor(a × 100 / ((100 − d) × p)), exact in integers.
    const __int128 pay = __int128(fiyat.binde()) * 100;
    const __int128 payda = __int128(100 - iskontoYuzde) * birim.binde();
    if (pay < 0) return 0;
    return qint64(pay / payda);
}

Sonuc<> kontorSatisiDenetle(qint64 miktar, Para birim, int iskontoYuzde, Para fiyat, Para odenen) {
    if (miktar < 1) return Sonuc<>::basarisiz(QStringLiteral("Kontör Miktarı en az 1 olan bir tam sayı olmalıdır."));
    if (miktar > 1'000'000) return Sonuc<>::basarisiz(QStringLiteral("Kontör Miktarı en fazla 1.000.000 olabilir."));
    if (birim <= Para())
        return Sonuc<>::basarisiz(QStringLiteral("Kontör Birim Fiyatı sıfırdan büyük olmalıdır (Genel Ayarlar)."));
    if (iskontoYuzde < 0 || iskontoYuzde >= 100)
        return Sonuc<>::basarisiz(QStringLiteral("Üyeye Özel İskonto (%) 0 ile 99 arasında olmalıdır."));
    if (fiyat <= Para()) return Sonuc<>::basarisiz(QStringLiteral("Ücreti sıfırdan büyük olmalıdır."));
    if (odenen < Para()) return Sonuc<>::basarisiz(QStringLiteral("Ödenen Miktar eksi olamaz."));
    if (odenen > fiyat)
        return Sonuc<>::basarisiz(
            QStringLiteral("Ödenen Miktar (%1) ücretten (%2) büyük olamaz.").arg(odenen.metin(), fiyat.metin()));
    return {};
}

// Paying 150 on instalments of 100 and 80 asks once; if the first is picked it takes 100, and the
// other receives the remaining 50 unasked. Paying 200 covers both and leaves 20 over.
std::optional<QList<Dagitim>> odemeDagit(Para tutar, QList<AcikTaksit> acik, const TaksitSecici &sec) {
    QList<Dagitim> l;
    if (tutar <= Para()) return l;
    auto ode = [&](qsizetype i) {
        AcikTaksit &t = acik[i];
        const Para pay = tutar >= t.kalan ? t.kalan : tutar;
        l.append({t.id, pay});
        tutar -= pay;
        t.kalan -= pay;
        t.odenen += pay;
        // Must stay the last step, because t refers into acik and is invalid after the removal.
        if (t.kalan <= Para()) acik.removeAt(i);
    };
    // Ends because each pick either uses up the money or removes an instalment.
    while (tutar > Para() && acik.size() >= 2) {
        const int secilen = sec(acik, tutar);
        if (secilen < 0) return std::nullopt;
        qsizetype i = -1;
        for (qsizetype j = 0; j < acik.size(); ++j)
            if (acik[j].id == secilen) i = j;
        // An id that is not in the list stops the allocation just like a negative answer.
        if (i < 0) return std::nullopt;
        ode(i);
    }
    if (tutar > Para() && acik.size() == 1) ode(0);
    if (tutar > Para()) l.append({-5, tutar});
    return l;
}

} // namespace velkora::desk
