#pragma once
#include <QString>
#include <QStringList>

namespace velkora {

// The folder of the INI files: "--config DIR" (or "--config=DIR") on the command
// line, else VELKORA_CONFIG_DIR, else the folder of the running program.
QString ayarKlasoru(const QStringList &argumanlar);

// The command line without "--config DIR", for programs that read the rest.
QStringList ayarKlasoruHaric(const QStringList &argumanlar);

} // namespace velkora
