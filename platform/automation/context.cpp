/*
 * Keeps one current transaction per thread and decides whether its enlisted resources commit or
 * roll back. Whichever scope or object context finds none open begins it and is the root; the
 * others join, and can doom it but not end it. The root's finish() ends and deletes the
 * transaction, so a root must call it exactly once, which the done_ flags ensure.
 */
#include "platform/automation/context.h"

#include <QDebug>
#include <exception>

namespace platform::automation {
namespace {
thread_local Transaction* t_current = nullptr;
}

TransactionResource::~TransactionResource() = default;

Transaction* Transaction::current() { return t_current; }

Transaction* Transaction::begin()
{
    auto* tx = new Transaction;
    tx->outer_ = t_current;
    t_current = tx;
    return tx;
}

std::shared_ptr<TransactionResource> Transaction::resource(const QString& key) const
{
    for (const auto& [k, r] : resources_)
        if (k == key)
            return r;
    return nullptr;
}

void Transaction::enlist(const QString& key, std::shared_ptr<TransactionResource> r)
{
    resources_.emplace_back(key, std::move(r));
}

// Takes ownership of this, so the transaction is deleted on return and on throw alike. It stops
// being current first, so code run by the resources no longer sees it. A requested rollback is
// silent, while a commit of a doomed transaction rolls back and throws.
void Transaction::finish(bool commit)
{
    t_current = outer_;
    std::unique_ptr<Transaction> self(this);
    if (!commit || doomed_) {
        for (auto& [k, r] : resources_)
            r->rollback();
        if (commit)
            throw Error(hr::ContextAborted, QStringLiteral("The transaction has aborted."));
        return;
    }
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        try {
            resources_[i].second->commit();
        } catch (...) {
            // With three resources and the second throwing, the first stays committed, the third
            // is rolled back, and the error goes on to the caller.
            for (std::size_t j = i + 1; j < resources_.size(); ++j)
                resources_[j].second->rollback();
            throw;
        }
    }
}

// ---- TransactionScope ------------------------------------------------------------------------

TransactionScope::TransactionScope()
{
    tx_ = Transaction::current();
    if (!tx_) {
        tx_ = Transaction::begin();
        root_ = true;
    }
}

TransactionScope::~TransactionScope()
{
    if (done_)
        return;
    if (root_)
        tx_->finish(false);
    else
        tx_->doom();
}

void TransactionScope::complete()
{
    if (done_)
        return;
    // Set before finish(), which deletes the transaction and may throw; the destructor must then
    // leave tx_ alone.
    done_ = true;
    if (root_)
        tx_->finish(true);
}

void TransactionScope::abort()
{
    if (done_)
        return;
    done_ = true;
    if (root_)
        tx_->finish(false);
    else
        tx_->doom();
}

// ---- ObjectContext ---------------------------------------------------------------------------

ObjectContext::ObjectContext(TransactionAttribute attribute) : uncaught_(std::uncaught_exceptions())
{
    tx_ = Transaction::current();
    if (!tx_ && attribute == TransactionAttribute::Required) {
        tx_ = Transaction::begin();
        root_ = true;
    }
    if (attribute == TransactionAttribute::None && !root_)
        tx_ = nullptr;
}

ObjectContext::~ObjectContext()
{
    if (!tx_ || done_)
        return;
    // Compared with the count at construction, so a context created during unwinding (count 1) and
    // left normally (still 1) is not taken for a failing call.
    if (!voted_ && std::uncaught_exceptions() > uncaught_) {
        setAbort();  // the call is failing: nothing it wrote may commit
        return;
    }
    if (!root_)
        return;
    // A root left without a vote ends as its consistent bit says: commit unless doomed.
    try {
        tx_->finish(true);
    } catch (const std::exception& e) {
        qWarning("transaction ended without a vote and could not commit: %s", e.what());
    }
}

void ObjectContext::setComplete()
{
    if (!tx_ || done_)
        return;
    // On a part this only records the vote: a later exception no longer dooms the transaction by
    // itself, but setAbort() still can.
    voted_ = true;
    if (root_) {
        done_ = true;
        tx_->finish(true);
    }
}

void ObjectContext::setAbort()
{
    if (!tx_ || done_)
        return;
    voted_ = true;
    if (root_) {
        done_ = true;
        tx_->finish(false);
    } else {
        tx_->doom();
    }
}

}  // namespace platform::automation
