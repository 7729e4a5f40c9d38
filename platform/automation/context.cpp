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
    tx->m_outer = t_current;
    t_current = tx;
    return tx;
}

std::shared_ptr<TransactionResource> Transaction::resource(const QString& key) const
{
    for (const auto& [k, r] : m_resources)
        if (k == key)
            return r;
    return nullptr;
}

void Transaction::enlist(const QString& key, std::shared_ptr<TransactionResource> r)
{
    m_resources.emplace_back(key, std::move(r));
}

void Transaction::finish(bool commit)
{
    t_current = m_outer;
    std::unique_ptr<Transaction> self(this);
    if (!commit || m_doomed) {
        for (auto& [k, r] : m_resources)
            r->rollback();
        if (commit)
            throw Error(hr::ContextAborted, QStringLiteral("The transaction has aborted."));
        return;
    }
    for (std::size_t i = 0; i < m_resources.size(); ++i) {
        try {
            m_resources[i].second->commit();
        } catch (...) {
            for (std::size_t j = i + 1; j < m_resources.size(); ++j)
                m_resources[j].second->rollback();
            throw;
        }
    }
}

// ---- TransactionScope ------------------------------------------------------------------------

TransactionScope::TransactionScope()
{
    m_tx = Transaction::current();
    if (!m_tx) {
        m_tx = Transaction::begin();
        m_root = true;
    }
}

TransactionScope::~TransactionScope()
{
    if (m_done)
        return;
    if (m_root)
        m_tx->finish(false);
    else
        m_tx->doom();
}

void TransactionScope::complete()
{
    if (m_done)
        return;
    m_done = true;
    if (m_root)
        m_tx->finish(true);
}

void TransactionScope::abort()
{
    if (m_done)
        return;
    m_done = true;
    if (m_root)
        m_tx->finish(false);
    else
        m_tx->doom();
}

// ---- ObjectContext ---------------------------------------------------------------------------

ObjectContext::ObjectContext(TransactionAttribute attribute) : m_uncaught(std::uncaught_exceptions())
{
    m_tx = Transaction::current();
    if (!m_tx && attribute == TransactionAttribute::Required) {
        m_tx = Transaction::begin();
        m_root = true;
    }
    if (attribute == TransactionAttribute::None && !m_root)
        m_tx = nullptr;
}

ObjectContext::~ObjectContext()
{
    if (!m_tx || m_done)
        return;
    if (!m_voted && std::uncaught_exceptions() > m_uncaught) {
        setAbort();  // the call is failing: nothing it wrote may commit
        return;
    }
    if (!m_root)
        return;
    // A root left without a vote ends as its consistent bit says: commit unless doomed.
    try {
        m_tx->finish(true);
    } catch (const std::exception& e) {
        qWarning("transaction ended without a vote and could not commit: %s", e.what());
    }
}

void ObjectContext::setComplete()
{
    if (!m_tx || m_done)
        return;
    m_voted = true;
    if (m_root) {
        m_done = true;
        m_tx->finish(true);
    }
}

void ObjectContext::setAbort()
{
    if (!m_tx || m_done)
        return;
    m_voted = true;
    if (m_root) {
        m_done = true;
        m_tx->finish(false);
    } else {
        m_tx->doom();
    }
}

}  // namespace platform::automation
