// The wait between attempts to reopen a serial line that went away, and which
// port errors count as the line going away.
#include "devices/seri/SeriHatBekcisi.h"

#include <gtest/gtest.h>

using velkora::seri::SeriHatBekcisi;

TEST(SeriHatBekcisi, WaitsDoubleFromOneSecondAndNeverExceedThirtySeconds) {
    // Starts with the first wait and derives each next one from the last. 16000 doubled would be
    // 32000, so it is held at 30000, and from there it must stay put.
    std::vector<int> bekleme{SeriHatBekcisi::kIlkBeklemeMs};
    while (bekleme.size() < 9) bekleme.push_back(SeriHatBekcisi::sonrakiBekleme(bekleme.back()));
    EXPECT_EQ(bekleme, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000}));
}

TEST(SeriHatBekcisi, OnlyFailedReadsWritesAndAVanishedDeviceAreALoss) {
    // Errors of opening, such as a missing device or a refused permission, are no loss, nor is a
    // timeout, which can happen on a healthy line.
    const std::vector<std::pair<QSerialPort::SerialPortError, bool>> durumlar{
        {QSerialPort::ResourceError, true},        {QSerialPort::ReadError, true},
        {QSerialPort::WriteError, true},           {QSerialPort::NoError, false},
        {QSerialPort::TimeoutError, false},        {QSerialPort::UnsupportedOperationError, false},
        {QSerialPort::UnknownError, false},        {QSerialPort::PermissionError, false},
        {QSerialPort::DeviceNotFoundError, false}, {QSerialPort::OpenError, false},
        {QSerialPort::NotOpenError, false},
    };
    // Prints the error as a number, so a failure shows which row it was.
    for (const auto &[hata, kayip] : durumlar) EXPECT_EQ(SeriHatBekcisi::hatKaybi(hata), kayip) << int(hata);
}
