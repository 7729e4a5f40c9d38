-- outpdoctor: the doctor station's database (prescriptions, records, templates, card accounts)

-- Prescriptions and orders -------------------------------------------------

CREATE TABLE IF NOT EXISTS presc_type (
    id varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    prescType varchar(20) COLLATE TSQL_CI,
    ordno int
);

-- Drug prescriptions, treatment orders and requests, in the column order of a request's row
-- (a prescription's row names its 22 columns); Diag is added to older databases at run time.
CREATE TABLE IF NOT EXISTS presc_master (
    Presc_No varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Regist_NO varchar(20) COLLATE TSQL_CI,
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
    rcpt_no varchar(20) COLLATE TSQL_CI,
    Order_dept varchar(10) COLLATE TSQL_CI,
    PrescFlag varchar(2) COLLATE TSQL_CI,
    Visit_no varchar(10) COLLATE TSQL_CI,
    CDrug_DJ varchar(2) COLLATE TSQL_CI,
    Cdrug_Memo varchar(200) COLLATE TSQL_CI,
    HCard_no varchar(30) COLLATE TSQL_CI,
    exam_no varchar(200) COLLATE TSQL_CI,
    Diag varchar(254) COLLATE TSQL_CI DEFAULT '',
    Exam_class varchar(40) COLLATE TSQL_CI,
    Exam_BB varchar(100) COLLATE TSQL_CI,
    Exam_JJFlag varchar(2) COLLATE TSQL_CI,
    Exam_Demo varchar(200) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS presc_master_regist ON presc_master (Regist_NO);
CREATE INDEX IF NOT EXISTS presc_master_patient ON presc_master (Patient_Id);
CREATE INDEX IF NOT EXISTS presc_master_rcpt ON presc_master (rcpt_no);
CREATE INDEX IF NOT EXISTS presc_master_date ON presc_master (visit_date);
-- The workload and income statistics read this alone.
CREATE INDEX IF NOT EXISTS presc_master_workload
    ON presc_master (Order_dept, operator, visit_date, Patient_Id, total_costs, Presc_No);

CREATE TABLE IF NOT EXISTS presc_detail (
    Presc_no varchar(20) COLLATE TSQL_CI NOT NULL,
    Presc_sno int NOT NULL,
    item_class varchar(2) COLLATE TSQL_CI,
    rcpt_class varchar(10) COLLATE TSQL_CI,
    rcpt_on_inp_class varchar(10) COLLATE TSQL_CI,
    class_on_reckoning varchar(10) COLLATE TSQL_CI,
    item_code varchar(20) COLLATE TSQL_CI,
    item_name varchar(100) COLLATE TSQL_CI,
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
    costs numeric real(12,2),
    charges numeric real(12,2),
    perform_stat varchar(2) COLLATE TSQL_CI,
    presctype int,
    subj_code varchar(10) COLLATE TSQL_CI,
    package varchar(50) COLLATE TSQL_CI,
    Frequency varchar(20) COLLATE TSQL_CI,
    Dosage varchar(20) COLLATE TSQL_CI,
    Usage varchar(40) COLLATE TSQL_CI,
    order_no int,
    order_sub_no int,
    FREQ_DETAIL varchar(100) COLLATE TSQL_CI,
    daynum int,
    PROVIDED_INDICATOR int,
    perform_nurse varchar(20) COLLATE TSQL_CI,
    Skin_result varchar(20) COLLATE TSQL_CI,
    perform_result varchar(40) COLLATE TSQL_CI,
    tym varchar(100) COLLATE TSQL_CI,
    tymdm varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Presc_no, Presc_sno)
);
-- (Presc_sno before costs: the rows of one prescription and class keep their line order)
CREATE INDEX IF NOT EXISTS presc_detail_class ON presc_detail (Presc_no, item_class, Presc_sno, costs);

-- One row per visit and doctor who accepted or prescribed for it.
CREATE TABLE IF NOT EXISTS DoctorManagePat (
    Regist_NO varchar(20) COLLATE TSQL_CI NOT NULL,
    Patient_ID varchar(20) COLLATE TSQL_CI,
    Patient_Name varchar(20) COLLATE TSQL_CI,
    Order_Doctor varchar(20) COLLATE TSQL_CI NOT NULL,
    Presc_no varchar(20) COLLATE TSQL_CI,
    PrescNumber int DEFAULT 0,
    card_no varchar(30) COLLATE TSQL_CI,
    Phone varchar(30) COLLATE TSQL_CI,
    address varchar(100) COLLATE TSQL_CI,
    Hzid_no varchar(20) COLLATE TSQL_CI,
    Dbid_no varchar(20) COLLATE TSQL_CI,
    dbr_name varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Regist_NO, Order_Doctor)
);

-- Medical records ---------------------------------------------------------------

-- mr_id is the identity the writer reads back with @@identity.
CREATE TABLE IF NOT EXISTS outp_med_rec (
    mr_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Patient_ID varchar(20) COLLATE TSQL_CI,
    visit_id int,
    regist_no varchar(20) COLLATE TSQL_CI,
    dept_code varchar(10) COLLATE TSQL_CI,
    Doctor varchar(20) COLLATE TSQL_CI,
    patient_talk text COLLATE TSQL_CI,
    exam_see text COLLATE TSQL_CI,
    exam_result text COLLATE TSQL_CI,
    diagnosis_code varchar(20) COLLATE TSQL_CI,
    diagnosis_code2 varchar(20) COLLATE TSQL_CI,
    diagnosis varchar(200) COLLATE TSQL_CI,
    diag_code1 varchar(20) COLLATE TSQL_CI,
    diag_code2 varchar(20) COLLATE TSQL_CI,
    diagnos1 varchar(200) COLLATE TSQL_CI,
    diag_codet1 varchar(20) COLLATE TSQL_CI,
    diag_codet2 varchar(20) COLLATE TSQL_CI,
    diagnos2 varchar(200) COLLATE TSQL_CI,
    other text COLLATE TSQL_CI,
    dispose text COLLATE TSQL_CI,
    memo text COLLATE TSQL_CI,
    fbrq datetime COLLATE TSQL_DATE,
    jws text COLLATE TSQL_CI,
    hys text COLLATE TSQL_CI,
    yjs text COLLATE TSQL_CI,
    gms text COLLATE TSQL_CI,
    jzs text COLLATE TSQL_CI,
    hunys varchar(10) COLLATE TSQL_CI,
    xbs text COLLATE TSQL_CI,
    jiany text COLLATE TSQL_CI,
    cn_diag varchar(200) COLLATE TSQL_CI,
    xy varchar(20) COLLATE TSQL_CI DEFAULT '',
    cn_diagCode varchar(20) COLLATE TSQL_CI,
    fzbz varchar(1) COLLATE TSQL_CI DEFAULT '0',
    diagnos3 varchar(200) COLLATE TSQL_CI,
    diag_code3 varchar(20) COLLATE TSQL_CI,
    diagnos4 varchar(200) COLLATE TSQL_CI,
    diag_code4 varchar(20) COLLATE TSQL_CI,
    diagnos5 varchar(200) COLLATE TSQL_CI,
    diag_code5 varchar(20) COLLATE TSQL_CI,
    diagnos6 varchar(200) COLLATE TSQL_CI,
    diag_code6 varchar(20) COLLATE TSQL_CI,
    diagnos7 varchar(200) COLLATE TSQL_CI,
    diag_code7 varchar(20) COLLATE TSQL_CI,
    diagnos8 varchar(200) COLLATE TSQL_CI,
    diag_code8 varchar(20) COLLATE TSQL_CI,
    diagnos9 varchar(200) COLLATE TSQL_CI,
    diag_code9 varchar(20) COLLATE TSQL_CI,
    enter_time datetime COLLATE TSQL_DATE DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    ZYFlag int DEFAULT 0
);
CREATE INDEX IF NOT EXISTS outp_med_rec_patient ON outp_med_rec (Patient_ID, visit_id);
CREATE INDEX IF NOT EXISTS outp_med_rec_regist ON outp_med_rec (regist_no, Doctor);

-- Record templates; model_id is read back with @@identity.
CREATE TABLE IF NOT EXISTS outp_mr_model (
    model_id INTEGER PRIMARY KEY AUTOINCREMENT,
    model_code varchar(20) COLLATE TSQL_CI,
    model_name varchar(60) COLLATE TSQL_CI,
    dept_code varchar(10) COLLATE TSQL_CI,
    creater varchar(20) COLLATE TSQL_CI,
    login_id varchar(20) COLLATE TSQL_CI,
    property int,
    patiend_talk text COLLATE TSQL_CI,
    exam_see text COLLATE TSQL_CI,
    exam_result text COLLATE TSQL_CI,
    diagnosis_code varchar(20) COLLATE TSQL_CI,
    diagnosis_code2 varchar(20) COLLATE TSQL_CI,
    diagnosis varchar(200) COLLATE TSQL_CI,
    other text COLLATE TSQL_CI,
    dispose text COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    diag_code1 varchar(20) COLLATE TSQL_CI,
    diag_code2 varchar(20) COLLATE TSQL_CI,
    diagnos1 varchar(200) COLLATE TSQL_CI,
    diag_codet1 varchar(20) COLLATE TSQL_CI,
    diag_codet2 varchar(20) COLLATE TSQL_CI,
    diagnos2 varchar(200) COLLATE TSQL_CI,
    jws text COLLATE TSQL_CI,
    hys text COLLATE TSQL_CI,
    yjs text COLLATE TSQL_CI,
    gms text COLLATE TSQL_CI,
    jzs text COLLATE TSQL_CI,
    hunys varchar(10) COLLATE TSQL_CI,
    xbs text COLLATE TSQL_CI,
    jiany text COLLATE TSQL_CI,
    cn_diag varchar(200) COLLATE TSQL_CI,
    cn_diagCode varchar(20) COLLATE TSQL_CI,
    memo text COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS outp_mr_model_login ON outp_mr_model (login_id);
CREATE INDEX IF NOT EXISTS outp_mr_model_input ON outp_mr_model (input_code);

-- Document templates (RTF in word), rows exist beforehand and are only updated.
CREATE TABLE IF NOT EXISTS big_model (
    mod_name varchar(40) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    word image
);

-- Documents per card: tjnf is the year (health check) or the registration number; type NULL counts as 'tjb'.
CREATE TABLE IF NOT EXISTS outp_wd_rec (
    card_no varchar(30) COLLATE TSQL_CI NOT NULL,
    tjnf varchar(20) COLLATE TSQL_CI NOT NULL,
    type varchar(10) COLLATE TSQL_CI,
    tjrq datetime COLLATE TSQL_DATE,
    tjsj datetime COLLATE TSQL_DATE,
    Dept_code varchar(10) COLLATE TSQL_CI,
    operator varchar(20) COLLATE TSQL_CI,
    word image,
    createTime datetime COLLATE TSQL_DATE DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))
);
CREATE INDEX IF NOT EXISTS outp_wd_rec_card ON outp_wd_rec (card_no, tjnf, type);

-- Templates ---------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS outp_pham_master (
    lab_sheet_id int NOT NULL PRIMARY KEY,
    performed_by varchar(10) COLLATE TSQL_CI,
    sheet_name varchar(60) COLLATE TSQL_CI,
    Input varchar(20) COLLATE TSQL_CI,
    orderby varchar(10) COLLATE TSQL_CI,
    operator varchar(20) COLLATE TSQL_CI,
    isshare int,
    isuse int,
    presc_type varchar(10) COLLATE TSQL_CI,
    memo varchar(200) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS outp_pham_master_operator ON outp_pham_master (operator);

CREATE TABLE IF NOT EXISTS outp_pham_items (
    lab_sheet_id int NOT NULL,
    lab_item_no int NOT NULL,
    lab_item_code varchar(20) COLLATE TSQL_CI,
    lab_item_name varchar(100) COLLATE TSQL_CI,
    item_class varchar(2) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI,
    dosage varchar(20) COLLATE TSQL_CI,
    dos_units varchar(10) COLLATE TSQL_CI,
    frequency varchar(20) COLLATE TSQL_CI,
    usage varchar(40) COLLATE TSQL_CI,
    item_amount varchar(20) COLLATE TSQL_CI,
    package_units varchar(10) COLLATE TSQL_CI,
    PackSpec varchar(20) COLLATE TSQL_CI DEFAULT '',
    PRIMARY KEY (lab_sheet_id, lab_item_no)
);

CREATE TABLE IF NOT EXISTS outp_sheet_master (
    lab_sheet_id int NOT NULL PRIMARY KEY,
    performed_by varchar(10) COLLATE TSQL_CI,
    sheet_name varchar(60) COLLATE TSQL_CI,
    Input varchar(20) COLLATE TSQL_CI,
    orderby varchar(10) COLLATE TSQL_CI,
    operator varchar(20) COLLATE TSQL_CI,
    isshare int,
    isuse int,
    SplitFlag varchar(4) COLLATE TSQL_CI DEFAULT '',
    costs numeric real(12,2),
    sqd_type varchar(2) COLLATE TSQL_CI,
    Exam_class varchar(40) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS outp_sheet_master_class ON outp_sheet_master (Exam_class);
CREATE INDEX IF NOT EXISTS outp_sheet_master_operator ON outp_sheet_master (operator);

CREATE TABLE IF NOT EXISTS outp_sheet_items (
    lab_sheet_id int NOT NULL,
    lab_item_no int NOT NULL,
    lab_item_code varchar(20) COLLATE TSQL_CI,
    lab_item_name varchar(100) COLLATE TSQL_CI,
    item_class varchar(2) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI,
    item_amount numeric real(12,4),
    PRIMARY KEY (lab_sheet_id, lab_item_no)
);

-- Card accounts -------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS CardMoney_Master (
    Card_No varchar(30) COLLATE TSQL_CI NOT NULL,
    Name varchar(20) COLLATE TSQL_CI,
    Sex varchar(4) COLLATE TSQL_CI,
    Brithday datetime COLLATE TSQL_DATE,
    PassWord varchar(40) COLLATE TSQL_CI,
    Identity_no varchar(20) COLLATE TSQL_CI,
    Card_type varchar(10) COLLATE TSQL_CI,
    Demo varchar(100) COLLATE TSQL_CI,
    Card_Position varchar(10) COLLATE TSQL_CI,
    personno int NOT NULL,
    PRIMARY KEY (Card_No, personno)
);

CREATE TABLE IF NOT EXISTS CardMoney_Detail (
    rcpt_no varchar(20) COLLATE TSQL_CI NOT NULL,
    PersonNO varchar(20) COLLATE TSQL_CI,
    Card_No varchar(30) COLLATE TSQL_CI,
    Amount numeric real(12,2),
    Operator varchar(20) COLLATE TSQL_CI,
    Operator_Date datetime COLLATE TSQL_DATE,
    Operator_NO varchar(20) COLLATE TSQL_CI,
    Status varchar(10) COLLATE TSQL_CI,
    Demo varchar(100) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS CardMoney_Detail_card ON CardMoney_Detail (Card_No);
CREATE INDEX IF NOT EXISTS CardMoney_Detail_rcpt ON CardMoney_Detail (rcpt_no);

CREATE TABLE IF NOT EXISTS CardMoney_Log (
    Card_No varchar(30) COLLATE TSQL_CI,
    Description varchar(200) COLLATE TSQL_CI,
    Operater varchar(20) COLLATE TSQL_CI,
    Creat_Date datetime COLLATE TSQL_DATE
);
CREATE INDEX IF NOT EXISTS CardMoney_Log_card ON CardMoney_Log (Card_No);

-- Number counters behind get_sequence (one row per argument: '' for order sheets,
-- '2' drug templates, '3' person numbers, ...): next_value is the next number to hand out.
CREATE TABLE IF NOT EXISTS sequence_numbers (
    seq_name varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    next_value int NOT NULL DEFAULT 1
);


-- Chronic-disease follow-up -----------------------------------------------------

-- Hypertension follow-up visits, in insert order; every value arrives as text. LSH is unique.
CREATE TABLE IF NOT EXISTS JB_GXY_SFJL (
    LSH varchar(40) COLLATE TSQL_CI NOT NULL,
    GRBJH varchar(50) COLLATE TSQL_CI,
    HCard_no varchar(50) COLLATE TSQL_CI,
    ZG varchar(50) COLLATE TSQL_CI,
    ZGSM varchar(500) COLLATE TSQL_CI,
    SFRQ datetime COLLATE TSQL_DATE,
    SFFS varchar(50) COLLATE TSQL_CI,
    MQZZDM varchar(500) COLLATE TSQL_CI,
    MQZZMC varchar(500) COLLATE TSQL_CI,
    SSY varchar(50) COLLATE TSQL_CI,
    SZY varchar(50) COLLATE TSQL_CI,
    SG varchar(50) COLLATE TSQL_CI,
    TZ varchar(50) COLLATE TSQL_CI,
    XCTZ varchar(50) COLLATE TSQL_CI,
    BMI varchar(50) COLLATE TSQL_CI,
    XL varchar(50) COLLATE TSQL_CI,
    XCXL varchar(50) COLLATE TSQL_CI,
    TZQT varchar(500) COLLATE TSQL_CI,
    RXYL varchar(50) COLLATE TSQL_CI,
    XCRXYL varchar(50) COLLATE TSQL_CI,
    RYJL varchar(50) COLLATE TSQL_CI,
    XCRYJL varchar(50) COLLATE TSQL_CI,
    YDZ varchar(50) COLLATE TSQL_CI,
    YDC varchar(50) COLLATE TSQL_CI,
    XCYDZ varchar(50) COLLATE TSQL_CI,
    XCYDC varchar(50) COLLATE TSQL_CI,
    SYQK varchar(50) COLLATE TSQL_CI,
    XCSYQK varchar(50) COLLATE TSQL_CI,
    XLTZ varchar(50) COLLATE TSQL_CI,
    zyxw varchar(50) COLLATE TSQL_CI,
    FZJC varchar(500) COLLATE TSQL_CI,
    FYYCX varchar(50) COLLATE TSQL_CI,
    BLFYDM varchar(50) COLLATE TSQL_CI,
    BLFYMC varchar(500) COLLATE TSQL_CI,
    CCSFFL varchar(50) COLLATE TSQL_CI,
    YWMC1 varchar(100) COLLATE TSQL_CI,
    YYCS1 varchar(50) COLLATE TSQL_CI,
    YYJL1 varchar(50) COLLATE TSQL_CI,
    YWMC2 varchar(100) COLLATE TSQL_CI,
    YYCS2 varchar(50) COLLATE TSQL_CI,
    YYJL2 varchar(50) COLLATE TSQL_CI,
    YWMC3 varchar(100) COLLATE TSQL_CI,
    YYCS3 varchar(50) COLLATE TSQL_CI,
    YYJL3 varchar(50) COLLATE TSQL_CI,
    YWMC4 varchar(100) COLLATE TSQL_CI,
    YYCS4 varchar(50) COLLATE TSQL_CI,
    YYJL4 varchar(50) COLLATE TSQL_CI,
    ZZQKYY varchar(500) COLLATE TSQL_CI,
    JGJKB varchar(500) COLLATE TSQL_CI,
    SFYJ varchar(500) COLLATE TSQL_CI,
    YYRQ datetime COLLATE TSQL_DATE,
    YSQMDM varchar(50) COLLATE TSQL_CI,
    YSQMMC varchar(50) COLLATE TSQL_CI,
    SHZT varchar(50) COLLATE TSQL_CI,
    DJFS varchar(50) COLLATE TSQL_CI,
    JLZT int,
    DJRQ datetime COLLATE TSQL_DATE,
    DJRY varchar(50) COLLATE TSQL_CI,
    DJRYBM varchar(50) COLLATE TSQL_CI,
    DJJGDM varchar(50) COLLATE TSQL_CI,
    DJJGMC varchar(50) COLLATE TSQL_CI,
    JLDW1 varchar(50) COLLATE TSQL_CI,
    JLDW2 varchar(50) COLLATE TSQL_CI,
    JLDW3 varchar(50) COLLATE TSQL_CI,
    JLDW4 varchar(50) COLLATE TSQL_CI,
    SYSSCBZ varchar(50) COLLATE TSQL_CI,
    SYSSCSJ varchar(50) COLLATE TSQL_CI
);
CREATE UNIQUE INDEX IF NOT EXISTS JB_GXY_SFJL_lsh ON JB_GXY_SFJL (LSH);
CREATE INDEX IF NOT EXISTS JB_GXY_SFJL_card ON JB_GXY_SFJL (HCard_no, jlzt);

-- Type-2 diabetes follow-up visits, in insert order (ydszl between SYSSCBZ and SYSSCSJ).
CREATE TABLE IF NOT EXISTS JB_TNB_SFJL (
    LSH varchar(40) COLLATE TSQL_CI NOT NULL,
    GRBJH varchar(50) COLLATE TSQL_CI,
    HCard_no varchar(50) COLLATE TSQL_CI,
    ZG varchar(50) COLLATE TSQL_CI,
    ZGSM varchar(500) COLLATE TSQL_CI,
    SFFS varchar(50) COLLATE TSQL_CI,
    SFRQ datetime COLLATE TSQL_DATE,
    MQZZDM varchar(500) COLLATE TSQL_CI,
    MQZZMC varchar(500) COLLATE TSQL_CI,
    SSY varchar(50) COLLATE TSQL_CI,
    SZY varchar(50) COLLATE TSQL_CI,
    SG varchar(50) COLLATE TSQL_CI,
    TZ varchar(50) COLLATE TSQL_CI,
    XCTZ varchar(50) COLLATE TSQL_CI,
    BMI varchar(50) COLLATE TSQL_CI,
    ZBDMBDDM varchar(50) COLLATE TSQL_CI,
    ZBDMBDMC varchar(50) COLLATE TSQL_CI,
    QTTZ varchar(500) COLLATE TSQL_CI,
    RXYL varchar(50) COLLATE TSQL_CI,
    XCRXYL varchar(50) COLLATE TSQL_CI,
    RYJL varchar(50) COLLATE TSQL_CI,
    XCRYJL varchar(50) COLLATE TSQL_CI,
    YDZ varchar(50) COLLATE TSQL_CI,
    YDC varchar(50) COLLATE TSQL_CI,
    XCYDZ varchar(50) COLLATE TSQL_CI,
    XCYDC varchar(50) COLLATE TSQL_CI,
    ZS varchar(50) COLLATE TSQL_CI,
    XCZS varchar(50) COLLATE TSQL_CI,
    XLTZ varchar(50) COLLATE TSQL_CI,
    ZYXW varchar(50) COLLATE TSQL_CI,
    KFXT varchar(50) COLLATE TSQL_CI,
    THXHDB varchar(50) COLLATE TSQL_CI,
    JCRQ datetime COLLATE TSQL_DATE,
    QTFZJC varchar(500) COLLATE TSQL_CI,
    FYYCX varchar(50) COLLATE TSQL_CI,
    YWBLFYDM varchar(50) COLLATE TSQL_CI,
    YWBLFYMC varchar(500) COLLATE TSQL_CI,
    DXTFY varchar(50) COLLATE TSQL_CI,
    SFFL varchar(50) COLLATE TSQL_CI,
    YWMC1 varchar(100) COLLATE TSQL_CI,
    YYCS1 varchar(50) COLLATE TSQL_CI,
    YYJL1 varchar(50) COLLATE TSQL_CI,
    YWMC2 varchar(100) COLLATE TSQL_CI,
    YYCS2 varchar(50) COLLATE TSQL_CI,
    YYJL2 varchar(50) COLLATE TSQL_CI,
    YWMC3 varchar(100) COLLATE TSQL_CI,
    YYCS3 varchar(50) COLLATE TSQL_CI,
    YYJL3 varchar(50) COLLATE TSQL_CI,
    YDS varchar(500) COLLATE TSQL_CI,
    ZZYY varchar(500) COLLATE TSQL_CI,
    ZZKS varchar(500) COLLATE TSQL_CI,
    SFYJ varchar(500) COLLATE TSQL_CI,
    YYRQ datetime COLLATE TSQL_DATE,
    SFYSDM varchar(50) COLLATE TSQL_CI,
    SFYS varchar(50) COLLATE TSQL_CI,
    SHZT varchar(50) COLLATE TSQL_CI,
    DJFS varchar(50) COLLATE TSQL_CI,
    JLZT int,
    DJRQ datetime COLLATE TSQL_DATE,
    DJRY varchar(50) COLLATE TSQL_CI,
    DJRYBM varchar(50) COLLATE TSQL_CI,
    DJJGDM varchar(50) COLLATE TSQL_CI,
    DJJGMC varchar(50) COLLATE TSQL_CI,
    XGRQ datetime COLLATE TSQL_DATE,
    XGRY varchar(50) COLLATE TSQL_CI,
    XGRYBM varchar(50) COLLATE TSQL_CI,
    JLDW1 varchar(50) COLLATE TSQL_CI,
    JLDW2 varchar(50) COLLATE TSQL_CI,
    JLDW3 varchar(50) COLLATE TSQL_CI,
    SYSSCBZ varchar(50) COLLATE TSQL_CI,
    ydszl varchar(100) COLLATE TSQL_CI,
    SYSSCSJ varchar(50) COLLATE TSQL_CI,
    ywmc4 varchar(100) COLLATE TSQL_CI,
    yycs4 varchar(50) COLLATE TSQL_CI,
    yyjl4 varchar(50) COLLATE TSQL_CI,
    jldw4 varchar(50) COLLATE TSQL_CI,
    yds1 varchar(500) COLLATE TSQL_CI,
    ydszl1 varchar(100) COLLATE TSQL_CI
);
CREATE UNIQUE INDEX IF NOT EXISTS JB_TNB_SFJL_lsh ON JB_TNB_SFJL (LSH);
CREATE INDEX IF NOT EXISTS JB_TNB_SFJL_card ON JB_TNB_SFJL (HCard_no, jlzt);
