#pragma once
#include "platform/automation/object.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform::automation {

// Something that takes part in an ambient transaction (the data layer enlists its
// connection). commit may throw Error.
class TransactionResource {
public:
    virtual ~TransactionResource();
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
};

// The ambient transaction of the current thread: started by a root (a scope, or a class that
// requires a transaction), joined by classes that support one. Any abort vote dooms it.
class Transaction {
public:
    static Transaction* current();

    bool isDoomed() const { return doomed_; }
    void doom() { doomed_ = true; }

    std::shared_ptr<TransactionResource> resource(const QString& key) const;
    void enlist(const QString& key, std::shared_ptr<TransactionResource> resource);

private:
    friend class TransactionScope;
    friend class ObjectContext;
    Transaction() = default;
    static Transaction* begin();          // becomes current
    void finish(bool commit);             // commit (unless doomed) or roll back; ends it
    bool doomed_ = false;
    std::vector<std::pair<QString, std::shared_ptr<TransactionResource>>> resources_;
    Transaction* outer_ = nullptr;
};

// A caller's transaction: the root when none is open, else a part of the open one.
// complete() on the root commits (throws Error ContextAborted when doomed, or the commit's
// own error); leaving a root without complete() rolls back; leaving a part without
// complete() dooms the whole.
class TransactionScope {
public:
    TransactionScope();
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void complete();
    void abort();
    bool isRoot() const { return root_; }

private:
    Transaction* tx_ = nullptr;
    bool root_ = false;
    bool done_ = false;
};

// The object context of one method call (what GetObjectContext gives a service method).
// A class that requires a transaction gets one (starting it when none is open); a class that
// supports one gets a context only when one is open; otherwise there is none and votes are
// not cast.
class ObjectContext {
public:
    explicit ObjectContext(TransactionAttribute attribute);
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    bool exists() const { return tx_ != nullptr; }
    bool isRoot() const { return root_; }
    // Votes; both do nothing without a context. On the root, complete commits at once
    // (throwing on failure) and abort rolls back. A context left without a vote ends as
    // complete, unless an exception is leaving the call: that counts as an abort vote.
    void setComplete();
    void setAbort();

private:
    Transaction* tx_ = nullptr;
    bool root_ = false;
    bool done_ = false;
    bool voted_ = false;
    int uncaught_ = 0;
};

}  // namespace platform::automation
