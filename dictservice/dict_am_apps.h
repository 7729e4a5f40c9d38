/*
 * Declares three service classes that share one pattern: a static info() describes the class, and
 * classInfo() returns that description through the base class. QString parameters are required,
 * while QVariant ones may be omitted.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// Applications, the capabilities they define and the users' grants.
class Applications : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& app, const QString& desc);
    void Delete(const QString& app);
    ObjectPtr Find(const QVariant& app);
};

class AppCapabilities : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& app, const QString& cap, const QString& capDesc);
    // Without cap, all of the application's capabilities are deleted.
    void Delete(const QString& app, const QVariant& cap);
    ObjectPtr Find(const QString& app, const QVariant& cap);
};

class AppGrants : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& app, const QString& loginId, const QString& cap);
    // loginId comes first here and in Find, but second in Add and Update; since both are text,
    // swapped arguments can still compile.
    void Delete(const QString& loginId, const QVariant& app);
    ObjectPtr Find(const QString& loginId, const QVariant& app);
    void Update(const QString& app, const QString& loginId, const QString& cap);
};

}  // namespace quillet
