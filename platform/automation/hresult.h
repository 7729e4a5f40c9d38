#pragma once
#include <QtGlobal>

// Result codes of automation calls (the numbers callers compare against).
namespace platform::automation::hr {

constexpr qint32 Ok = 0;
constexpr qint32 False = 1;
constexpr qint32 NotImplemented = qint32(0x80004001);
constexpr qint32 NoInterface = qint32(0x80004002);
constexpr qint32 Pointer = qint32(0x80004003);           // E_POINTER
constexpr qint32 Fail = qint32(0x80004005);              // E_FAIL
constexpr qint32 Unexpected = qint32(0x8000FFFF);
constexpr qint32 InvalidArg = qint32(0x80070057);        // E_INVALIDARG
constexpr qint32 MemberNotFound = qint32(0x80020003);    // DISP_E_MEMBERNOTFOUND
constexpr qint32 ParamNotFound = qint32(0x80020004);     // DISP_E_PARAMNOTFOUND
constexpr qint32 TypeMismatch = qint32(0x80020005);      // DISP_E_TYPEMISMATCH
constexpr qint32 UnknownName = qint32(0x80020006);       // DISP_E_UNKNOWNNAME
constexpr qint32 Exception = qint32(0x80020009);         // DISP_E_EXCEPTION
constexpr qint32 Overflow = qint32(0x8002000A);          // DISP_E_OVERFLOW
constexpr qint32 BadParamCount = qint32(0x8002000E);     // DISP_E_BADPARAMCOUNT
constexpr qint32 ClassNotAvailable = qint32(0x80040111); // CLASS_E_CLASSNOTAVAILABLE
constexpr qint32 ClassNotRegistered = qint32(0x80040154);// REGDB_E_CLASSNOTREG
constexpr qint32 InvalidClassString = qint32(0x800401F3);// CO_E_CLASSSTRING
constexpr qint32 ModuleNotFound = qint32(0x8007007E);
constexpr qint32 GetNotSupported = qint32(0x800A018A); // CTL_E_GETNOTSUPPORTED (394)
constexpr qint32 ContextAborted = qint32(0x8004E002);    // the transaction was doomed

}  // namespace platform::automation::hr
