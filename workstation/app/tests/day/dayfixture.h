#pragma once
// The fixture every road of the doctor's day shares: a fresh home with a fresh demo data
// folder, and a driver that starts the real workstation in this process and works it by keys
// and clicks (driver.h). Each road starts from nothing; the workstation is closed after it.
#include "workstation/app/tests/day/driver.h"
#include "workstation/app/tests/day/daysteps.h"

#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class DoctorsDay : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The demo's doctor (FENNROW_DAY_LOGIN, else zhangs) logged in; fails the road otherwise.
    void logIn();
    QString doctor() const;
    // The patient the roads work on: FENNROW_DAY_PATIENT, else the demo's 王小明 (whose visit
    // is zhangs's).
    QString patient() const;
    // Logged in, the consultation screen open, the patient accepted and the
    // record with its diagnoses saved: the screen ready for orders.
    void openVisitWithRecord(QString* registNo);

    day::Driver d{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
};
