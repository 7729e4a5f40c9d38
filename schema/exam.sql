-- exam: examination and laboratory appointments and reports

CREATE TABLE IF NOT EXISTS exam_appoints (
    exam_no varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    patient_id varchar(20) COLLATE TSQL_CI,
    visit_id varchar(10) COLLATE TSQL_CI,
    name varchar(20) COLLATE TSQL_CI,
    name_phonetic varchar(20) COLLATE TSQL_CI,
    sex varchar(4) COLLATE TSQL_CI,
    birth_date datetime COLLATE TSQL_DATE,
    birth_place varchar(60) COLLATE TSQL_CI,
    identity_Name varchar(20) COLLATE TSQL_CI,
    charge_type varchar(20) COLLATE TSQL_CI,
    address varchar(100) COLLATE TSQL_CI,
    phone varchar(30) COLLATE TSQL_CI,
    exam_class varchar(40) COLLATE TSQL_CI,
    exam_sub_class varchar(200) COLLATE TSQL_CI,
    test_cause varchar(200) COLLATE TSQL_CI,
    specimen varchar(40) COLLATE TSQL_CI,
    specimen_notes varchar(200) COLLATE TSQL_CI,
    specimen_Reve_Date datetime COLLATE TSQL_DATE,
    clin_symp varchar(400) COLLATE TSQL_CI,
    phys_sign varchar(400) COLLATE TSQL_CI,
    relevant_lab_test varchar(200) COLLATE TSQL_CI,
    relevant_diag varchar(200) COLLATE TSQL_CI,
    clin_diag varchar(254) COLLATE TSQL_CI,
    exam_mode varchar(20) COLLATE TSQL_CI,
    device varchar(40) COLLATE TSQL_CI,
    performed_by varchar(10) COLLATE TSQL_CI,
    patient_source varchar(10) COLLATE TSQL_CI,
    facility varchar(40) COLLATE TSQL_CI,
    req_date datetime COLLATE TSQL_DATE,
    req_dept varchar(10) COLLATE TSQL_CI,
    req_doctor varchar(20) COLLATE TSQL_CI,
    req_memo varchar(200) COLLATE TSQL_CI,
    appoint_date datetime COLLATE TSQL_DATE,
    notice varchar(200) COLLATE TSQL_CI,
    perform_date datetime COLLATE TSQL_DATE,
    report_date datetime COLLATE TSQL_DATE,
    technician varchar(20) COLLATE TSQL_CI,
    reporter varchar(20) COLLATE TSQL_CI,
    verify varchar(20) COLLATE TSQL_CI,
    result_status varchar(2) COLLATE TSQL_CI,
    costs numeric real(12,2),
    charges numeric real(12,2),
    charge_flag varchar(2) COLLATE TSQL_CI,
    perform_flag varchar(2) COLLATE TSQL_CI,
    exam_flag varchar(2) COLLATE TSQL_CI,
    rcpt_no varchar(20) COLLATE TSQL_CI,
    Entered_by varchar(20) COLLATE TSQL_CI,
    Exam_Cancel_Flag varchar(2) COLLATE TSQL_CI,
    exam_para varchar(200) COLLATE TSQL_CI,
    JSRName varchar(20) COLLATE TSQL_CI,
    Memo varchar(200) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS exam_appoints_rcpt ON exam_appoints (rcpt_no);
CREATE INDEX IF NOT EXISTS exam_appoints_patient ON exam_appoints (patient_id);
-- The critical-value check and the result window read a period of performed examinations.
CREATE INDEX IF NOT EXISTS exam_appoints_perform ON exam_appoints (perform_date);

-- item_no is renumbered after the copy from the charge lines, so it carries no unique key.
CREATE TABLE IF NOT EXISTS exam_items (
    exam_no varchar(20) COLLATE TSQL_CI NOT NULL,
    item_no int,
    item_class varchar(2) COLLATE TSQL_CI,
    item_code varchar(20) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI,
    item_name varchar(200) COLLATE TSQL_CI,
    unit varchar(10) COLLATE TSQL_CI,
    price numeric real(12,4),
    amount numeric real(12,4),
    costs numeric real(12,2),
    charge_flag varchar(2) COLLATE TSQL_CI,
    rcpt_no varchar(20) COLLATE TSQL_CI,
    rcpt_sno int
);
CREATE INDEX IF NOT EXISTS exam_items_exam ON exam_items (exam_no, item_no);

-- Report rows per appointment; item_no '9999' holds the picture.
CREATE TABLE IF NOT EXISTS exam_report (
    exam_no varchar(20) COLLATE TSQL_CI NOT NULL,
    item_no varchar(10) COLLATE TSQL_CI NOT NULL,
    result_date datetime COLLATE TSQL_DATE,
    description text COLLATE TSQL_CI,
    impression text COLLATE TSQL_CI,
    cyrname varchar(20) COLLATE TSQL_CI,
    cydate datetime COLLATE TSQL_DATE,
    pic image,
    PRIMARY KEY (exam_no, item_no)
);
CREATE INDEX IF NOT EXISTS exam_report_result ON exam_report (result_date);
