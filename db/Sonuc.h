#pragma once
// The result of an operation that can fail in an expected way (a refused
// change, a missing server, a busy lock): either a value or a message the
// user can read. Exceptions stay for the unexpected. A result nobody looks at
// is a failure nobody sees: dropping one does not compile in this project.
//
//   Sonuc<int> r = depo.kaydet(satir);
//   if (!r) pencere.hataGoster(r.hata());
//   else secilecekId = *r;

#include <QString>
#include <optional>
#include <utility>

namespace velkora {

template <class T = void> class [[nodiscard]] Sonuc {
public:
    Sonuc(T deger) : deger_(std::move(deger)) {}
    static Sonuc basarisiz(QString mesaj, int tur = 0) {
        Sonuc s;
        s.hata_ = std::move(mesaj);
        s.tur_ = tur;
        return s;
    }

    bool tamam() const { return deger_.has_value(); }
    explicit operator bool() const { return tamam(); }
    // The message for the user; empty when the operation succeeded.
    const QString &hata() const { return hata_; }
    // An area-defined kind of failure (0 when the area defines none).
    int tur() const { return tur_; }

    T &operator*() { return *deger_; }
    const T &operator*() const { return *deger_; }
    T *operator->() { return &*deger_; }
    const T *operator->() const { return &*deger_; }
    T degerVeya(T yedek) const { return deger_ ? *deger_ : std::move(yedek); }

private:
    Sonuc() = default;
    std::optional<T> deger_;
    QString hata_;
    int tur_ = 0;
};

template <> class [[nodiscard]] Sonuc<void> {
public:
    Sonuc() = default;
    static Sonuc basarisiz(QString mesaj, int tur = 0) {
        Sonuc s;
        s.tamam_ = false;
        s.hata_ = std::move(mesaj);
        s.tur_ = tur;
        return s;
    }
    bool tamam() const { return tamam_; }
    explicit operator bool() const { return tamam_; }
    const QString &hata() const { return hata_; }
    int tur() const { return tur_; }

private:
    bool tamam_ = true;
    QString hata_;
    int tur_ = 0;
};

} // namespace velkora
