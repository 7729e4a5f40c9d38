#pragma once
// The contactless card reader of the desk, and modIC's reading of the patient's card number.
//
// The reader is the site's own library, loaded by path from the machine setting
// CardReaderLibrary (under Software\Fennrow\Deployment) with its entries piccreadex and
// pcdbeep. A workstation without that setting, or whose library does not load, has no
// reader: every read answers status 21 (the reader's driver is missing). Tests put a reader
// of their own in its place.
//
// The six-byte sector key is the deployment's: the machine setting CardSectorKey, twelve
// hexadecimal digits. It is never logged or shown.
#include <QString>

#include <array>
#include <memory>

namespace outpdata {

class CardReader {
public:
    using Key = std::array<unsigned char, 6>;
    using Serial = std::array<unsigned char, 4>;
    using Data = std::array<unsigned char, 48>;

    // Status of a read.
    enum Status : unsigned char { Read = 0, NoCard = 8, BlankCard = 12, DriverMissing = 21 };

    virtual ~CardReader() = default;
    // Reads one area (sector) of the card in the field: control word, area, key selector and
    // sector key in; the card's serial number and the area's 48 bytes out.
    virtual unsigned char readArea(unsigned char control, unsigned char area, unsigned char keySelector,
                                   const Key& key, Serial& serial, Data& data) = 0;
    // Sounds the reader for the given milliseconds.
    virtual void beep(unsigned long milliseconds) = 0;
};

// No reader: every read gives DriverMissing, the beep is silent.
std::unique_ptr<CardReader> NoCardReader();
// The library at path; no reader when it cannot be loaded or lacks piccreadex.
std::unique_ptr<CardReader> LibraryCardReader(const QString& path);

// The workstation's reader: the one set, else the machine's (made on first use).
CardReader& WorkstationCardReader();
// Puts a reader in place of the machine's (tests); null goes back to the machine's.
void SetWorkstationCardReader(std::unique_ptr<CardReader> reader);

}  // namespace outpdata

namespace modIC {

// The card number of the last ReadCardNumber; emptied at the start of every read.
extern QString gICCardNo;

// Reads areas 12 and 13 of the card on the reader and takes the card number from area 12
// (characters 2 to 19 of its 48 bytes written as decimal numbers, one after another).
// Messages in the program's title: no card "请将卡放在感应区" (the next area is tried); a
// blank card "此卡为空卡，请到收费处登记注册。", no reader library, any other status "异常",
// or no sector key set: False. True only when area 12 gave the number.
bool ReadCardNumber();

// The card number in the 48 bytes of area 12.
QString CardNumberOf(const outpdata::CardReader::Data& data);

// The machine settings read here.
inline constexpr char16_t SettingsKey[] = u"Software\\Fennrow\\Deployment";
inline constexpr char16_t LibrarySetting[] = u"CardReaderLibrary";
inline constexpr char16_t KeySetting[] = u"CardSectorKey";

}  // namespace modIC
