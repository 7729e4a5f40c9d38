-- outpbill: outpatient billing (receipts, payments, charge lines)

-- Receipt counter per operator; rows are inserted by position: (rcpt_no, operation_no).
CREATE TABLE IF NOT EXISTS outp_rcpt_no (
    rcpt_no varchar(20) COLLATE TSQL_CI,
    operation_no varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY
);

CREATE TABLE IF NOT EXISTS OUTP_RCPT_MASTER (
    Rcpt_No varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Patient_Id varchar(20) COLLATE TSQL_CI,
    name varchar(20) COLLATE TSQL_CI,
    name_phonetic varchar(20) COLLATE TSQL_CI,
    sex varchar(4) COLLATE TSQL_CI,
    age varchar(10) COLLATE TSQL_CI,
    inentity varchar(10) COLLATE TSQL_CI,
    charge_type varchar(20) COLLATE TSQL_CI,
    unit_in_contract varchar(60) COLLATE TSQL_CI,
    visit_date datetime COLLATE TSQL_DATE,
    total_costs numeric real(12,2),
    total_charges numeric real(12,2),
    operator varchar(20) COLLATE TSQL_CI,
    charge_flag varchar(2) COLLATE TSQL_CI,
    refunded_rcpt_no varchar(20) COLLATE TSQL_CI,
    acct_no varchar(20) COLLATE TSQL_CI,
    dept_code varchar(10) COLLATE TSQL_CI,
    checkout_affirm datetime COLLATE TSQL_DATE,
    chargeup_operator varchar(20) COLLATE TSQL_CI,
    Rcpt_type varchar(2) COLLATE TSQL_CI,
    WardRcpt_no varchar(20) COLLATE TSQL_CI,
    WardAcct_no varchar(20) COLLATE TSQL_CI,
    State_Flag int,
    QybVisitNo varchar(30) COLLATE TSQL_CI,
    QybRefund varchar(30) COLLATE TSQL_CI,
    QybCardNo varchar(30) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS OUTP_RCPT_MASTER_patient ON OUTP_RCPT_MASTER (Patient_Id);
CREATE INDEX IF NOT EXISTS OUTP_RCPT_MASTER_date ON OUTP_RCPT_MASTER (visit_date);
-- A charge line's receipt state in one look-up (the fee totals read it for every line).
CREATE INDEX IF NOT EXISTS OUTP_RCPT_MASTER_rcpt_state ON OUTP_RCPT_MASTER (Rcpt_No, State_Flag);

-- Payments, inserted by position: (rcpt_no, money_type, payment_no, payment_amount, refunded_amount).
CREATE TABLE IF NOT EXISTS outp_payments_money (
    rcpt_no varchar(20) COLLATE TSQL_CI NOT NULL,
    money_type varchar(20) COLLATE TSQL_CI,
    payment_no int,
    payment_amount numeric real(12,2),
    refunded_amount numeric real(12,2)
);
CREATE INDEX IF NOT EXISTS outp_payments_money_rcpt ON outp_payments_money (rcpt_no);

CREATE TABLE IF NOT EXISTS outp_charge_detail (
    visit_date datetime COLLATE TSQL_DATE,
    visit_no varchar(10) COLLATE TSQL_CI,
    rcpt_no varchar(20) COLLATE TSQL_CI NOT NULL,
    rcpt_sno int NOT NULL,
    item_class varchar(2) COLLATE TSQL_CI,
    rcpt_class varchar(10) COLLATE TSQL_CI,
    rcpt_on_inp_class varchar(10) COLLATE TSQL_CI,
    class_on_reckoning varchar(10) COLLATE TSQL_CI,
    item_code varchar(20) COLLATE TSQL_CI,
    item_name varchar(200) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI,
    batch_no varchar(30) COLLATE TSQL_CI,
    package_spec varchar(20) COLLATE TSQL_CI,
    package_unit varchar(10) COLLATE TSQL_CI,
    repetition int,
    performed_by varchar(10) COLLATE TSQL_CI,
    amount numeric real(12,4),
    price numeric real(12,4),
    units varchar(10) COLLATE TSQL_CI,
    order_dept varchar(10) COLLATE TSQL_CI,
    order_doctor varchar(20) COLLATE TSQL_CI,
    perform_by varchar(10) COLLATE TSQL_CI,
    costs numeric real(12,2),
    charges numeric real(12,2),
    perform_stat varchar(2) COLLATE TSQL_CI,
    presc_type int,
    subj_code varchar(10) COLLATE TSQL_CI,
    package varchar(50) COLLATE TSQL_CI,
    Dosage numeric real(12,4),
    Frequency varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (rcpt_no, rcpt_sno)
);
CREATE INDEX IF NOT EXISTS outp_charge_detail_date ON outp_charge_detail (visit_date);
-- The fee totals by department, doctor and class and the receipt query read these alone.
CREATE INDEX IF NOT EXISTS outp_charge_detail_totals
    ON outp_charge_detail (order_dept, order_doctor, class_on_reckoning, visit_date, rcpt_no, repetition, costs, charges);
CREATE INDEX IF NOT EXISTS outp_charge_detail_dept ON outp_charge_detail (order_dept, visit_date, rcpt_no, order_doctor);
