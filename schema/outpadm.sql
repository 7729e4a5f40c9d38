-- outpadm: outpatient registration (visits, clinics, patient cards)

-- Visits. The first 24 columns are those the registration writer inserts, in its order.
CREATE TABLE IF NOT EXISTS clinic_master (
    Regist_NO varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    visit_date datetime COLLATE TSQL_DATE,
    Visit_No int,
    clinic_id varchar(20) COLLATE TSQL_CI,
    Time_Desc varchar(10) COLLATE TSQL_CI,
    patient_id varchar(20) COLLATE TSQL_CI,
    name varchar(20) COLLATE TSQL_CI,
    sex varchar(4) COLLATE TSQL_CI,
    age varchar(10) COLLATE TSQL_CI,
    charge_type varchar(20) COLLATE TSQL_CI,
    Unit_In_Contract varchar(60) COLLATE TSQL_CI,
    First_visit varchar(2) COLLATE TSQL_CI,
    visit_dept varchar(10) COLLATE TSQL_CI,
    doctor varchar(20) COLLATE TSQL_CI,
    regist_status int,
    regist_date datetime COLLATE TSQL_DATE,
    Operator varchar(20) COLLATE TSQL_CI,
    returned_date datetime COLLATE TSQL_DATE,
    returned_operator varchar(20) COLLATE TSQL_CI,
    Clinic_Type varchar(20) COLLATE TSQL_CI,
    MR_PROVIDED_FLAG varchar(2) COLLATE TSQL_CI,
    Day_Of_Week varchar(2) COLLATE TSQL_CI,
    HCard_no varchar(30) COLLATE TSQL_CI,
    hcardno varchar(30) COLLATE TSQL_CI,
    Identity_descript varchar(20) COLLATE TSQL_CI,
    insurance_type varchar(20) COLLATE TSQL_CI,
    insurance_no varchar(30) COLLATE TSQL_CI,
    ACCT_NO varchar(20) COLLATE TSQL_CI,
    ID_NO varchar(20) COLLATE TSQL_CI,
    Nation varchar(20) COLLATE TSQL_CI,
    Unit varchar(60) COLLATE TSQL_CI,
    home_address varchar(100) COLLATE TSQL_CI,
    BirthDay datetime COLLATE TSQL_DATE,
    card_no varchar(30) COLLATE TSQL_CI DEFAULT '',
    Sympton varchar(100) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS clinic_master_patient ON clinic_master (patient_id);
CREATE INDEX IF NOT EXISTS clinic_master_card ON clinic_master (HCard_no);
CREATE INDEX IF NOT EXISTS clinic_master_date ON clinic_master (visit_date, visit_dept);

CREATE TABLE IF NOT EXISTS Clinic_Detail (
    Regist_NO varchar(20) COLLATE TSQL_CI NOT NULL,
    Visit_Date datetime COLLATE TSQL_DATE,
    Item_Class varchar(2) COLLATE TSQL_CI,
    Item_Code varchar(20) COLLATE TSQL_CI,
    Item_Spec varchar(50) COLLATE TSQL_CI,
    price numeric real(12,2),
    Sub_No int NOT NULL,
    Charge_Item varchar(20) COLLATE TSQL_CI,
    Visit_No int,
    clinic_id varchar(20) COLLATE TSQL_CI,
    Costs numeric real(12,2),
    Item_Name varchar(100) COLLATE TSQL_CI,
    Rcpt_no varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Regist_NO, Sub_No)
);

CREATE TABLE IF NOT EXISTS Clinic_index (
    CLinic_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Clinic_dept varchar(10) COLLATE TSQL_CI,
    Doctor varchar(20) COLLATE TSQL_CI,
    Clinic_Type varchar(20) COLLATE TSQL_CI,
    Doctor_Title varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Clinic_index_dept ON Clinic_index (Clinic_dept, Clinic_Type);

-- A type may hold several serial numbers (each added one takes the next).
CREATE TABLE IF NOT EXISTS Clinic_Type_Dict (
    Serial_No smallint NOT NULL,
    Clinic_Type varchar(20) COLLATE TSQL_CI NOT NULL,
    input_code varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Clinic_Type, Serial_No)
);

CREATE TABLE IF NOT EXISTS Charge_Class_Dict (
    Clinic_Type varchar(20) COLLATE TSQL_CI NOT NULL,
    Charge_Type varchar(20) COLLATE TSQL_CI NOT NULL,
    Charge_Item varchar(20) COLLATE TSQL_CI,
    Charge_Ratio smallint,
    Is_Use smallint,
    PRIMARY KEY (Clinic_Type, Charge_Type, Charge_Item)
);

CREATE TABLE IF NOT EXISTS Outp_Adm_Charge_Dict (
    CLinic_id varchar(20) COLLATE TSQL_CI NOT NULL,
    Charge_Item varchar(20) COLLATE TSQL_CI,
    Sub_No smallint NOT NULL,
    Item_Class varchar(2) COLLATE TSQL_CI,
    Item_Code varchar(20) COLLATE TSQL_CI,
    Item_Name varchar(100) COLLATE TSQL_CI,
    Item_Spec varchar(50) COLLATE TSQL_CI,
    PRIMARY KEY (CLinic_id, Sub_No)
);

CREATE TABLE IF NOT EXISTS Clinic_of_regist (
    Clinic_Date datetime COLLATE TSQL_DATE NOT NULL,
    CLinic_id varchar(20) COLLATE TSQL_CI NOT NULL,
    Time_Desc varchar(10) COLLATE TSQL_CI NOT NULL,
    Day_Of_Week smallint NOT NULL,
    Regist_Limit smallint,
    Appoint_Limit smallint,
    Regist_Num smallint,
    Appoint_Num smallint,
    Current_No smallint,
    PRIMARY KEY (Clinic_Date, CLinic_id, Time_Desc, Day_Of_Week)
);

CREATE TABLE IF NOT EXISTS CLINIC_SCHEDULE (
    CLinic_id varchar(20) COLLATE TSQL_CI NOT NULL,
    Day_Of_Week smallint NOT NULL,
    Time_Desc varchar(10) COLLATE TSQL_CI NOT NULL,
    Regist_limits smallint,
    Appoint_limits smallint,
    PRIMARY KEY (CLinic_id, Day_Of_Week, Time_Desc)
);

CREATE TABLE IF NOT EXISTS Outp_Check_Master (
    ACCT_NO varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    ACCT_DATE datetime COLLATE TSQL_DATE,
    OPERATOR varchar(20) COLLATE TSQL_CI,
    TotalNums int,
    TotalInNums int,
    TOTAL_COSTS money real,
    TOTAL_INCOME money real,
    REFUND_COSTS money real
);

-- Patients of the card program. personno is the person number: outside the company-clinic
-- edition the database assigns it (the trigger below copies the row identity, which is what
-- @@identity reports); that edition writes it itself from a sequence.
CREATE TABLE IF NOT EXISTS outp_patient_master (
    HCard_NO varchar(30) COLLATE TSQL_CI,
    patient_id varchar(20) COLLATE TSQL_CI,
    id_no varchar(20) COLLATE TSQL_CI,
    diagnose_time int,
    health_record_id varchar(30) COLLATE TSQL_CI,
    name varchar(20) COLLATE TSQL_CI,
    charge_type varchar(20) COLLATE TSQL_CI,
    sex varchar(4) COLLATE TSQL_CI,
    birthday datetime COLLATE TSQL_DATE,
    nation varchar(20) COLLATE TSQL_CI,
    unit varchar(60) COLLATE TSQL_CI,
    phone varchar(30) COLLATE TSQL_CI,
    telephone varchar(30) COLLATE TSQL_CI,
    address varchar(100) COLLATE TSQL_CI,
    charge_up_sign varchar(10) COLLATE TSQL_CI,
    prepayments numeric real(12,2),
    prepaymentsuse numeric real(12,2),
    operator varchar(20) COLLATE TSQL_CI,
    create_date datetime COLLATE TSQL_DATE,
    name_phonetic varchar(20) COLLATE TSQL_CI,
    personno int,
    Gms varchar(200) COLLATE TSQL_CI,
    JWS varchar(200) COLLATE TSQL_CI,
    Occupation varchar(20) COLLATE TSQL_CI DEFAULT '',
    row_ident INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX IF NOT EXISTS outp_patient_master_card ON outp_patient_master (HCard_NO);
CREATE INDEX IF NOT EXISTS outp_patient_master_personno ON outp_patient_master (personno);
CREATE INDEX IF NOT EXISTS outp_patient_master_patient ON outp_patient_master (patient_id);
CREATE TRIGGER IF NOT EXISTS outp_patient_master_personno_ident
AFTER INSERT ON outp_patient_master
WHEN NEW.personno IS NULL
BEGIN
    UPDATE outp_patient_master SET personno = NEW.row_ident WHERE row_ident = NEW.row_ident;
END;

-- Number counters behind Get_Sequence ('RegistNO', registration prefixes, ...):
-- next_value is the next number to hand out.
CREATE TABLE IF NOT EXISTS sequence_numbers (
    seq_name varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    next_value int NOT NULL DEFAULT 1
);
