/*
 * Checks how the votes of ObjectContext and the scopes of TransactionScope decide the fate of one
 * ambient transaction, reached through Transaction::current(). A Journal enlisted in it counts the
 * commits and rollbacks it receives, and the tests share its ownership, so the counts can be read
 * after the transaction has ended. The outermost scope or context is the root and settles the
 * outcome; those inside join it and can let it go on or doom it. The first test asserts that no
 * transaction is open when it starts, so none may be left behind by a test before it.
 */
#include "platform/automation/context.h"

#include <gtest/gtest.h>

using namespace platform::automation;

namespace {
// A resource that records what the transaction did to it.
struct Journal : TransactionResource {
    int commits = 0, rollbacks = 0;
    // When set, commit() throws before it counts, so a failed commit leaves commits at 0.
    bool failCommit = false;
    void commit() override
    {
        if (failCommit)
            throw Error(hr::Fail, QStringLiteral("disk full"));
        ++commits;
    }
    void rollback() noexcept override { ++rollbacks; }
};

// Needs an open transaction, because the result of current() is used without a check.
std::shared_ptr<Journal> enlistJournal()
{
    auto j = std::make_shared<Journal>();
    Transaction::current()->enlist(QStringLiteral("db"), j);
    return j;
}
}  // namespace

TEST(ObjectContext, NoContextMeansNoVotes)
{
    ASSERT_EQ(Transaction::current(), nullptr);
    ObjectContext ctx(TransactionAttribute::Supported);
    EXPECT_FALSE(ctx.exists());
    // Votes without a context must be harmless: they neither throw nor open a transaction.
    ctx.setComplete();
    ctx.setAbort();
    EXPECT_EQ(Transaction::current(), nullptr);
    ObjectContext none(TransactionAttribute::None);
    EXPECT_FALSE(none.exists());
}

TEST(ObjectContext, RequiredStartsAndCommitsItsOwnTransaction)
{
    std::shared_ptr<Journal> j;
    {
        ObjectContext ctx(TransactionAttribute::Required);
        ASSERT_TRUE(ctx.exists());
        EXPECT_TRUE(ctx.isRoot());
        j = enlistJournal();
        ctx.setComplete();
        // The root's yes vote commits at once, not when ctx is destroyed, so the count is read
        // inside the block.
        EXPECT_EQ(j->commits, 1);
        EXPECT_EQ(Transaction::current(), nullptr);
    }
    // Read after the block, so that a destructor rolling back after the commit would show here.
    EXPECT_EQ(j->rollbacks, 0);
    {
        ObjectContext ctx(TransactionAttribute::Required);
        j = enlistJournal();
        ctx.setAbort();
        EXPECT_EQ(j->rollbacks, 1);
        EXPECT_EQ(j->commits, 0);
    }
}

TEST(ObjectContext, SupportingObjectsJoinAndAnAbortDoomsTheWhole)
{
    TransactionScope scope;
    ASSERT_TRUE(scope.isRoot());
    auto j = enlistJournal();
    {
        ObjectContext joined(TransactionAttribute::Supported);
        ASSERT_TRUE(joined.exists());
        EXPECT_FALSE(joined.isRoot());
        joined.setComplete();  // a yes vote commits nothing yet
    }
    EXPECT_EQ(j->commits, 0);
    {
        ObjectContext required(TransactionAttribute::Required);  // joins the open one
        EXPECT_FALSE(required.isRoot());
        required.setAbort();
    }
    // The abort of a joined context is only a mark so far; the transaction stays open until its
    // root ends it.
    ASSERT_TRUE(Transaction::current()->isDoomed());
    try {
        scope.complete();
        ADD_FAILURE() << "a doomed transaction committed";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), hr::ContextAborted);
    }
    EXPECT_EQ(j->commits, 0);
    EXPECT_EQ(j->rollbacks, 1);
    EXPECT_EQ(Transaction::current(), nullptr);
}

TEST(TransactionScope, LeavingWithoutCompleteRollsBackAndNestedScopesDoom)
{
    std::shared_ptr<Journal> j;
    {
        TransactionScope outer;
        j = enlistJournal();
        {
            TransactionScope inner;
            EXPECT_FALSE(inner.isRoot());
        }  // left without complete
        // inner is not the root, so leaving it dooms the transaction, and the one rollback comes
        // when outer ends.
        EXPECT_TRUE(Transaction::current()->isDoomed());
    }
    EXPECT_EQ(j->rollbacks, 1);
    {
        TransactionScope ok;
        j = enlistJournal();
        ok.complete();
    }
    EXPECT_EQ(j->commits, 1);
}

TEST(TransactionScope, AFailedCommitIsReportedAndRollsBackTheRest)
{
    TransactionScope scope;
    auto first = std::make_shared<Journal>();
    // The failing resource is enlisted ahead of the other, which must then be rolled back instead
    // of committed.
    first->failCommit = true;
    auto second = std::make_shared<Journal>();
    Transaction::current()->enlist(QStringLiteral("a"), first);
    Transaction::current()->enlist(QStringLiteral("b"), second);
    EXPECT_THROW(scope.complete(), Error);
    EXPECT_EQ(second->rollbacks, 1);
    EXPECT_EQ(Transaction::current(), nullptr);
}

TEST(ObjectContext, AnExceptionLeavingWithoutAVoteCountsAsAbort)
{
    std::shared_ptr<Journal> j;
    try {
        ObjectContext ctx(TransactionAttribute::Required);
        j = enlistJournal();
        throw Error(hr::Fail, QStringLiteral("statement failed"));
    } catch (const Error&) {
    }
    EXPECT_EQ(j->commits, 0);
    EXPECT_EQ(j->rollbacks, 1);
    EXPECT_EQ(Transaction::current(), nullptr);

    TransactionScope scope;
    j = enlistJournal();
    try {
        ObjectContext joined(TransactionAttribute::Supported);
        throw Error(hr::Fail, QStringLiteral("statement failed"));
    } catch (const Error&) {
    }
    EXPECT_TRUE(Transaction::current()->isDoomed());
    scope.abort();
    EXPECT_EQ(j->commits, 0);

    // scope is still alive here, but its abort has ended its transaction, so second becomes a root
    // of its own and can commit.
    TransactionScope second;
    j = enlistJournal();
    try {
        ObjectContext voted(TransactionAttribute::Supported);
        voted.setComplete();  // a vote cast before the exception stands
        throw Error(hr::Fail, QStringLiteral("after the vote"));
    } catch (const Error&) {
    }
    EXPECT_FALSE(Transaction::current()->isDoomed());
    second.complete();
    EXPECT_EQ(j->commits, 1);
}
