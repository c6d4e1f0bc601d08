#pragma once
// The desk's pictures, drawn at run time (no image files to install).

#include <QIcon>
#include <QPixmap>

namespace velkora::desk {

QIcon programSimgesi();
QPixmap izinliResmi();  // allowed passage
QPixmap izinsizResmi(); // refused passage
QPixmap girisResmi();   // direction "Giriş"
QPixmap cikisResmi();   // direction "Çıkış"
// The splash/about picture and the login background.
QPixmap tanitimResmi(const QSize &boyut);
QPixmap girisArkaPlani(const QSize &boyut);
// The fixed picture above the movement grid.
QPixmap ustResim(const QSize &boyut);
// An empty photograph slot.
QPixmap bosFoto(const QSize &boyut);
// A toolbar or side-bar icon for an entry caption.
QIcon girdiSimgesi(const QString &baslik);

} // namespace velkora::desk
