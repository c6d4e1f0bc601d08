#include "reports/ui/RaporGorunumu.h"

#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace velkora::rapor {

namespace {

QList<int> gorunenSutunlar(const Tablo &t) {
    QList<int> g;
    for (int i = 0; i < t.sutunlar.size(); ++i)
        if (!t.sutunlar[i].gizli && !(t.grupSutunlari.contains(i) && i < t.grupSutunlari.size())) g << i;
    return g;
}

bool sayisal(HucreTuru t) { return t == HucreTuru::Sayi || t == HucreTuru::Ondalik || t == HucreTuru::Para; }

QList<QStandardItem *> toplamSatiri(const Tablo &t, const QList<int> &gorunen, qsizetype bas, qsizetype son, bool sonda) {
    QList<QStandardItem *> r;
    bool dolu = false;
    QFont kalin;
    kalin.setBold(true);
    for (int i : gorunen) {
        QString metin;
        for (const Toplam &top : t.toplamlar)
            if (top.sutun == i && (sonda || top.grupta)) metin = toplamMetni(t, top, bas, son);
        dolu = dolu || !metin.isEmpty();
        auto *h = new QStandardItem(metin);
        h->setFont(kalin);
        h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->setEditable(false);
        r << h;
    }
    if (!dolu) {
        qDeleteAll(r);
        r.clear();
    }
    return r;
}

} // namespace

void tabloyuGoster(const Tablo &t, QStandardItemModel &model, QTreeView *gorunum) {
    model.clear();
    const QList<int> gorunen = gorunenSutunlar(t);
    QStringList basliklar;
    for (int i : gorunen) basliklar << t.sutunlar[i].baslik;
    model.setHorizontalHeaderLabels(basliklar);
    auto satirYap = [&](qsizetype r) {
        QList<QStandardItem *> s;
        for (int i : gorunen) {
            auto *h = new QStandardItem(hucreGorunumu(t.satirlar[r].value(i), t.sutunlar[i].tur));
            if (sayisal(t.sutunlar[i].tur)) h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            h->setEditable(false);
            s << h;
        }
        return s;
    };
    QList<int> yayilan;
    const bool gruplu = !t.grupSutunlari.isEmpty();
    qsizetype bas = 0;
    while (bas < t.satirlar.size()) {
        const qsizetype son = gruplu ? t.grupSonu(bas) : t.satirlar.size();
        QStandardItem *ebeveyn = model.invisibleRootItem();
        if (gruplu) {
            QStringList grup;
            for (int g : t.grupSutunlari)
                grup << t.sutunlar[g].baslik + QStringLiteral(" : ") + hucreGorunumu(t.satirlar[bas][g], t.sutunlar[g].tur);
            auto *g = new QStandardItem(grup.join(QStringLiteral("   ")));
            g->setEditable(false);
            QFont kalin;
            kalin.setBold(true);
            g->setFont(kalin);
            model.appendRow(g);
            yayilan << model.rowCount() - 1;
            ebeveyn = g;
        }
        for (qsizetype r = bas; r < son; ++r) ebeveyn->appendRow(satirYap(r));
        if (gruplu) {
            const auto top = toplamSatiri(t, gorunen, bas, son, false);
            if (!top.isEmpty()) ebeveyn->appendRow(top);
        }
        bas = son;
    }
    const auto top = toplamSatiri(t, gorunen, 0, t.satirlar.size(), true);
    if (!top.isEmpty() && !t.satirlar.isEmpty()) model.appendRow(top);
    if (gorunum) {
        for (int r : yayilan) gorunum->setFirstColumnSpanned(r, QModelIndex(), true);
        gorunum->expandAll();
        for (int i = 0; i < gorunen.size(); ++i) gorunum->resizeColumnToContents(i);
    }
}

void uyariGoster(QWidget *ebeveyn, const QString &baslik, const QString &metin) {
    QMessageBox k(QMessageBox::Warning, baslik, metin, QMessageBox::Ok, ebeveyn);
    k.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    k.exec();
}

bool evetMi(QWidget *ebeveyn, const QString &baslik, const QString &soru) {
    QMessageBox k(QMessageBox::Warning, baslik, soru, QMessageBox::Yes | QMessageBox::No, ebeveyn);
    k.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    k.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    k.setDefaultButton(QMessageBox::No);
    return k.exec() == QMessageBox::Yes;
}

} // namespace velkora::rapor
