-- hiscomm: the common database (users, grants, departments, staff, parameters, dictionaries, prices)

-- Users, grants and staff -------------------------------------------------

CREATE TABLE IF NOT EXISTS users (
    login_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    user_name varchar(20) COLLATE TSQL_CI,
    password varchar(20) COLLATE TSQL_CI,
    user_dept varchar(10) COLLATE TSQL_CI,
    casher_no varchar(10) COLLATE TSQL_CI,
    create_date datetime COLLATE TSQL_DATE
);
CREATE INDEX IF NOT EXISTS users_dept ON users (user_dept);
CREATE INDEX IF NOT EXISTS users_casher ON users (casher_no);

CREATE TABLE IF NOT EXISTS Applications (
    application varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    description varchar(100) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS App_Capability (
    application varchar(30) COLLATE TSQL_CI NOT NULL,
    Capability varchar(40) COLLATE TSQL_CI NOT NULL,
    capability_desc varchar(100) COLLATE TSQL_CI,
    PRIMARY KEY (application, Capability)
);

CREATE TABLE IF NOT EXISTS App_Grants (
    application varchar(30) COLLATE TSQL_CI NOT NULL,
    db_user varchar(20) COLLATE TSQL_CI NOT NULL,
    capability varchar(40) COLLATE TSQL_CI,
    PRIMARY KEY (db_user, application)
);

CREATE TABLE IF NOT EXISTS dept_dict (
    serial_no smallint,
    dept_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    dept_name varchar(40) COLLATE TSQL_CI,
    dept_alias varchar(40) COLLATE TSQL_CI,
    clinic_attr varchar(2) COLLATE TSQL_CI,
    outp_or_inp varchar(2) COLLATE TSQL_CI,
    internal_or_sergery varchar(2) COLLATE TSQL_CI,
    super_code varchar(10) COLLATE TSQL_CI,
    grade smallint,
    bed_nums smallint,
    doc_nums smallint,
    director_nums smallint,
    sub_director_nums smallint,
    charge_case_nums smallint,
    in_doctor_nums smallint,
    nurse_nums smallint,
    total_flag varchar(20) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS dept_dict_input ON dept_dict (input_code);
CREATE INDEX IF NOT EXISTS dept_dict_attr ON dept_dict (clinic_attr);
CREATE INDEX IF NOT EXISTS dept_dict_super ON dept_dict (super_code);

CREATE TABLE IF NOT EXISTS dept_vs_ward (
    Dept_Code varchar(10) COLLATE TSQL_CI NOT NULL,
    ward_code varchar(10) COLLATE TSQL_CI NOT NULL,
    PRIMARY KEY (Dept_Code, ward_code)
);
CREATE INDEX IF NOT EXISTS dept_vs_ward_ward ON dept_vs_ward (ward_code);

-- passwd, Mzcfq and Jscfq are the columns the start-up upgrade adds to older databases.
CREATE TABLE IF NOT EXISTS staff_dict (
    dept_code varchar(10) COLLATE TSQL_CI NOT NULL,
    emp_no varchar(10) COLLATE TSQL_CI NOT NULL,
    name varchar(20) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    job varchar(10) COLLATE TSQL_CI,
    title varchar(20) COLLATE TSQL_CI,
    login_id varchar(20) COLLATE TSQL_CI,
    ID_NO varchar(20) COLLATE TSQL_CI,
    passwd varchar(20) COLLATE TSQL_CI DEFAULT '',
    Mzcfq varchar(20) COLLATE TSQL_CI DEFAULT '',
    Jscfq varchar(20) COLLATE TSQL_CI DEFAULT '',
    PRIMARY KEY (dept_code, emp_no)
);
CREATE INDEX IF NOT EXISTS staff_dict_name ON staff_dict (name, dept_code);
CREATE INDEX IF NOT EXISTS staff_dict_input ON staff_dict (input_code);

-- Parameters, hospital, versions -----------------------------------------

CREATE TABLE IF NOT EXISTS global_parame_setup (
    parame_name varchar(100) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    parame_value varchar(200) COLLATE TSQL_CI
);

-- The first column is the hospital's name (readers take the first field).
CREATE TABLE IF NOT EXISTS hospital_config (
    hospital varchar(100) COLLATE TSQL_CI,
    hospital_code varchar(20) COLLATE TSQL_CI,
    address varchar(100) COLLATE TSQL_CI,
    phone varchar(30) COLLATE TSQL_CI
);

-- Published program files. iNo is an identity; there is no key.
CREATE TABLE IF NOT EXISTS sys_update (
    iNo INTEGER PRIMARY KEY AUTOINCREMENT,
    ProjectName varchar(50) COLLATE TSQL_CI NOT NULL,
    ModelName varchar(50) COLLATE TSQL_CI NOT NULL,
    Version varchar(50) COLLATE TSQL_CI NOT NULL,
    CreateTime datetime COLLATE TSQL_DATE NOT NULL,
    FileSize bigint NOT NULL,
    UpdateTimes int,
    FileBody image,
    Remark varchar(80) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS sys_update_model ON sys_update (ModelName, ProjectName);

-- Number counters behind the procedures Up_AppMaster and Up_Sequence -----

-- Next request/appointment number per request kind and department prefix.
CREATE TABLE IF NOT EXISTS App_Master (
    name varchar(20) COLLATE TSQL_CI NOT NULL,
    dept varchar(10) COLLATE TSQL_CI NOT NULL,
    app_no varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (name, dept)
);

-- Last number issued per sequence name and sub-key (e.g. 'CardRcptNo', '99').
CREATE TABLE IF NOT EXISTS Sequence_dict (
    Sequence_Name varchar(30) COLLATE TSQL_CI NOT NULL,
    sequence_sub varchar(10) COLLATE TSQL_CI NOT NULL,
    Current_No varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Sequence_Name, sequence_sub)
);

-- Prices and charges -------------------------------------------------------

CREATE TABLE IF NOT EXISTS price_list (
    item_class varchar(2) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    item_name varchar(100) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI NOT NULL DEFAULT '',
    units varchar(10) COLLATE TSQL_CI,
    price float,
    prefer_price float,
    foreigner_price float,
    performed_by varchar(10) COLLATE TSQL_CI,
    fee_type_mask smallint,
    class_on_inp_rcpt varchar(10) COLLATE TSQL_CI,
    class_on_outp_rcpt varchar(10) COLLATE TSQL_CI,
    class_on_reckoning varchar(10) COLLATE TSQL_CI,
    subj_code varchar(10) COLLATE TSQL_CI,
    class_on_mr varchar(10) COLLATE TSQL_CI,
    memo varchar(100) COLLATE TSQL_CI,
    operator varchar(20) COLLATE TSQL_CI,
    enter_date datetime COLLATE TSQL_DATE,
    stop_date datetime COLLATE TSQL_DATE,
    MediCare_Class varchar(10) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS price_list_item ON price_list (item_class, item_code, item_spec);
CREATE INDEX IF NOT EXISTS price_list_code ON price_list (item_code, item_spec);

CREATE TABLE IF NOT EXISTS price_item_name_dict (
    item_class varchar(2) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    item_name varchar(100) COLLATE TSQL_CI NOT NULL,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI,
    stop_date datetime COLLATE TSQL_DATE DEFAULT '2999-12-30 00:00:00',
    PRIMARY KEY (item_class, item_code, item_name)
);
CREATE INDEX IF NOT EXISTS price_item_name_dict_input ON price_item_name_dict (item_class, input_code);

CREATE TABLE IF NOT EXISTS clinic_item_name_dict (
    item_class varchar(2) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    item_name varchar(100) COLLATE TSQL_CI NOT NULL,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI,
    stop_date datetime COLLATE TSQL_DATE DEFAULT '2999-12-30 00:00:00',
    PRIMARY KEY (item_class, item_code, item_name)
);
CREATE INDEX IF NOT EXISTS clinic_item_name_dict_code ON clinic_item_name_dict (item_code);
CREATE INDEX IF NOT EXISTS clinic_item_name_dict_input ON clinic_item_name_dict (input_code);

CREATE TABLE IF NOT EXISTS clinic_item_dict (
    Item_Class varchar(2) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    item_name varchar(100) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    expand1 varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (Item_Class, item_code)
);
CREATE INDEX IF NOT EXISTS clinic_item_dict_code ON clinic_item_dict (item_code);

CREATE TABLE IF NOT EXISTS Bill_misc_item (
    item_class varchar(2) COLLATE TSQL_CI,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    item_name varchar(100) COLLATE TSQL_CI,
    item_spec varchar(50) COLLATE TSQL_CI,
    units varchar(10) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS charge_type_dict (
    serial_no smallint,
    charge_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    charge_type_name varchar(20) COLLATE TSQL_CI,
    charge_price_indicator smallint
);
CREATE INDEX IF NOT EXISTS charge_type_dict_name ON charge_type_dict (charge_type_name);

CREATE TABLE IF NOT EXISTS charge_price_schedule (
    charge_type varchar(20) COLLATE TSQL_CI NOT NULL,
    fee_class_code varchar(10) COLLATE TSQL_CI NOT NULL,
    price_coeff float,
    PRIMARY KEY (charge_type, fee_class_code)
);

CREATE TABLE IF NOT EXISTS clinic_vs_charge (
    clinic_item_class varchar(2) COLLATE TSQL_CI NOT NULL,
    clinic_item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    charge_item_no smallint NOT NULL,
    charge_item_class varchar(2) COLLATE TSQL_CI,
    charge_item_code varchar(20) COLLATE TSQL_CI,
    charge_item_spec varchar(50) COLLATE TSQL_CI,
    amount float,
    units varchar(10) COLLATE TSQL_CI,
    clinic_item_name varchar(100) COLLATE TSQL_CI,
    charge_item_name varchar(100) COLLATE TSQL_CI,
    PRIMARY KEY (clinic_item_class, clinic_item_code, charge_item_no)
);

CREATE TABLE IF NOT EXISTS inp_rcpt_fee_dict (
    serial_no smallint,
    fee_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    fee_class_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS Outp_Rcpt_Fee_Dict (
    serial_no smallint,
    fee_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    fee_class_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS pay_way_dict (
    serial_no smallint,
    pay_way_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    pay_way_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS tally_subject_dict (
    serial_no smallint,
    subj_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    subj_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS bill_item_class_dict (
    serial_no smallint,
    Class_Code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    class_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS reck_item_class_dict (
    serial_no smallint,
    class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    class_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS identity_dict (
    serial_no smallint,
    identity_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    identity_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

-- Clinical dictionaries ------------------------------------------------------

CREATE TABLE IF NOT EXISTS administration_dict (
    serial_no smallint,
    administration_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    administration_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    charge_item_class varchar(2) COLLATE TSQL_CI,
    charge_item_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS administration_dict_input ON administration_dict (input_code);

CREATE TABLE IF NOT EXISTS perform_freq_dict (
    serial_no smallint,
    freq_desc varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    freq_counter smallint,
    freq_interval smallint,
    freq_interval_units varchar(10) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS perform_default_schedule (
    freq_desc varchar(20) COLLATE TSQL_CI NOT NULL,
    administration varchar(40) COLLATE TSQL_CI NOT NULL,
    default_schedule varchar(60) COLLATE TSQL_CI,
    PRIMARY KEY (freq_desc, administration)
);

CREATE TABLE IF NOT EXISTS title_dict (
    serial_no smallint,
    title_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    title_name varchar(40) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS speciman_dict (
    serial_no smallint,
    speciman_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    speciman_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

-- Examination request classes and body parts.
CREATE TABLE IF NOT EXISTS SQD_Class (
    exam_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Exam_class varchar(40) COLLATE TSQL_CI,
    PerFormBy varchar(10) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS SQD_Part_dict (
    exam_class_code varchar(10) COLLATE TSQL_CI NOT NULL,
    PartName varchar(40) COLLATE TSQL_CI NOT NULL,
    PRIMARY KEY (exam_class_code, PartName)
);

-- Chinese-medicine diagnoses.
CREATE TABLE IF NOT EXISTS Cn_Diagnose (
    Code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Name varchar(60) COLLATE TSQL_CI,
    py_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS diagnosis_dict (
    diagnosis_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diagnosis_name varchar(100) COLLATE TSQL_CI,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS diagnosis_dict_input ON diagnosis_dict (input_code);

-- ICD-10 diagnoses.
CREATE TABLE IF NOT EXISTS diagnosis_dict1 (
    serial_no smallint,
    diag_code1 varchar(20) COLLATE TSQL_CI NOT NULL,
    diag_code2 varchar(20) COLLATE TSQL_CI NOT NULL,
    diag_name varchar(100) COLLATE TSQL_CI,
    ord_no varchar(10) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (diag_code1, diag_code2)
);
CREATE INDEX IF NOT EXISTS diagnosis_dict1_code2 ON diagnosis_dict1 (diag_code2);
CREATE INDEX IF NOT EXISTS diagnosis_dict1_input ON diagnosis_dict1 (input_code);

CREATE TABLE IF NOT EXISTS operation_dict (
    operation_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    operation_name varchar(100) COLLATE TSQL_CI,
    operation_scale varchar(10) COLLATE TSQL_CI,
    std_indicator smallint,
    approved_indicator smallint,
    create_date datetime COLLATE TSQL_DATE,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS operation_dict_input ON operation_dict (input_code);

CREATE TABLE IF NOT EXISTS lab_order_vs_report (
    order_item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    report_item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    PRIMARY KEY (order_item_code, report_item_code)
);

CREATE TABLE IF NOT EXISTS Commondict (
    serial_no smallint,
    dict_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    dict_name varchar(60) COLLATE TSQL_CI
);

-- Places, units, other maintained dictionaries -------------------------------

CREATE TABLE IF NOT EXISTS Area_Dict (
    serial_no smallint,
    Area_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Area_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Area_Dict_input ON Area_Dict (input_code);

CREATE TABLE IF NOT EXISTS Country_Dict (
    serial_no smallint,
    country_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    country_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Country_Dict_input ON Country_Dict (input_code);

CREATE TABLE IF NOT EXISTS Blood_tran_dict (
    serial_no smallint,
    Blood_Tran_type varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    blood_tran_unit varchar(10) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS dispense_drug_way (
    name varchar(40) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    condition varchar(200) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS Measures_Dict (
    serial_no smallint,
    measures_Class varchar(10) COLLATE TSQL_CI NOT NULL,
    Measures_code varchar(10) COLLATE TSQL_CI NOT NULL,
    measures_name varchar(40) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (measures_Class, Measures_code)
);

-- Contract units (employers).
CREATE TABLE IF NOT EXISTS Unit_In_Contract (
    serial_no smallint,
    Unit_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Unit_Name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI,
    address varchar(100) COLLATE TSQL_CI,
    unit_type varchar(10) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Unit_In_Contract_input ON Unit_In_Contract (input_code);

-- Resident medical insurance: hospital number and code mapping.
CREATE TABLE IF NOT EXISTS JMYBHospitalInfo (
    HospitalNo varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    HospitalName varchar(100) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS JMYB_BMDZ (
    TypeCode varchar(10) COLLATE TSQL_CI NOT NULL,
    Code varchar(20) COLLATE TSQL_CI NOT NULL,
    CodeName varchar(100) COLLATE TSQL_CI,
    PRIMARY KEY (TypeCode, Code)
);

-- Small code dictionaries: serial number, code, name, input code ---------------

CREATE TABLE IF NOT EXISTS admission_cause_dict (
    serial_no int,
    admission_cause_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    admission_cause_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS admission_cause_dict_input ON admission_cause_dict (input_code);

CREATE TABLE IF NOT EXISTS anaesthesia_dict (
    serial_no int,
    anaesthesia_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    anaesthesia_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS anaesthesia_dict_input ON anaesthesia_dict (input_code);

CREATE TABLE IF NOT EXISTS anci_exam_item_dict (
    serial_no int,
    diag_exam_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diag_exam_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS anci_exam_item_dict_input ON anci_exam_item_dict (input_code);

CREATE TABLE IF NOT EXISTS anci_treat_item_dict (
    serial_no int,
    diag_treat_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diag_treat_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS anci_treat_item_dict_input ON anci_treat_item_dict (input_code);

CREATE TABLE IF NOT EXISTS bed_approved_type_dict (
    serial_no int,
    bed_approved_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    bed_approved_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS bed_approved_type_dict_input ON bed_approved_type_dict (input_code);

CREATE TABLE IF NOT EXISTS bed_class_dict (
    serial_no int,
    bed_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    bed_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS bed_class_dict_input ON bed_class_dict (input_code);

CREATE TABLE IF NOT EXISTS bed_status_dict (
    serial_no int,
    bed_status_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    bed_status_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS bed_status_dict_input ON bed_status_dict (input_code);

CREATE TABLE IF NOT EXISTS bed_type_dict (
    serial_no int,
    bed_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    bed_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS bed_type_dict_input ON bed_type_dict (input_code);

CREATE TABLE IF NOT EXISTS bill_units_dict (
    serial_no int,
    bill_units_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    bill_units_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS bill_units_dict_input ON bill_units_dict (input_code);

CREATE TABLE IF NOT EXISTS blood_type_dict (
    serial_no int,
    blood_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    blood_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS blood_type_dict_input ON blood_type_dict (input_code);

CREATE TABLE IF NOT EXISTS check_label_dict (
    serial_no int,
    check_label_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    check_label_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS check_label_dict_input ON check_label_dict (input_code);

CREATE TABLE IF NOT EXISTS clinic_item_class_dict (
    serial_no int,
    class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS clinic_item_class_dict_input ON clinic_item_class_dict (input_code);

CREATE TABLE IF NOT EXISTS clinic_type_dict (
    serial_no int,
    clinic_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    clinic_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS clinic_type_dict_input ON clinic_type_dict (input_code);

CREATE TABLE IF NOT EXISTS dept_oi_attr_dict (
    serial_no int,
    oi_attr_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    oi_attr_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS dept_oi_attr_dict_input ON dept_oi_attr_dict (input_code);

CREATE TABLE IF NOT EXISTS dept_is_attr_dict (
    serial_no int,
    is_attr_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    is_attr_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS dept_is_attr_dict_input ON dept_is_attr_dict (input_code);

CREATE TABLE IF NOT EXISTS dept_clinic_attr_dict (
    serial_no int,
    clinic_attr_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    clinic_attr_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS dept_clinic_attr_dict_input ON dept_clinic_attr_dict (input_code);

CREATE TABLE IF NOT EXISTS diag_comp_group_dict (
    serial_no int,
    diag_comp_group_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diag_comp_group_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS diag_comp_group_dict_input ON diag_comp_group_dict (input_code);

CREATE TABLE IF NOT EXISTS diag_corr_dict (
    serial_no int,
    diag_corr_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diag_corr_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS diag_corr_dict_input ON diag_corr_dict (input_code);

CREATE TABLE IF NOT EXISTS diagnosis_type_dict (
    serial_no int,
    diagnosis_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    diagnosis_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS diagnosis_type_dict_input ON diagnosis_type_dict (input_code);

CREATE TABLE IF NOT EXISTS discharge_disposition_dict (
    serial_no int,
    discharge_disposition_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    discharge_disposition_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS discharge_disposition_dict_input ON discharge_disposition_dict (input_code);

CREATE TABLE IF NOT EXISTS doctor_title_dict (
    serial_no int,
    title_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    title_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS doctor_title_dict_input ON doctor_title_dict (input_code);

CREATE TABLE IF NOT EXISTS heal_dict (
    serial_no int,
    heal_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    heal_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS heal_dict_input ON heal_dict (input_code);

CREATE TABLE IF NOT EXISTS job_class_dict (
    serial_no int,
    job_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    job_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS job_class_dict_input ON job_class_dict (input_code);

CREATE TABLE IF NOT EXISTS lab_report_item_dict (
    serial_no int,
    item_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    item_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS lab_report_item_dict_input ON lab_report_item_dict (input_code);

CREATE TABLE IF NOT EXISTS local_id_class_dict (
    serial_no int,
    local_id_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    local_id_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS local_id_class_dict_input ON local_id_class_dict (input_code);

CREATE TABLE IF NOT EXISTS mr_fee_class_dict (
    serial_no int,
    mr_fee_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    mr_fee_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS mr_fee_class_dict_input ON mr_fee_class_dict (input_code);

CREATE TABLE IF NOT EXISTS mr_quality_dict (
    serial_no int,
    mr_quality_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    mr_quality_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS mr_quality_dict_input ON mr_quality_dict (input_code);

CREATE TABLE IF NOT EXISTS mr_status_dict (
    serial_no int,
    mr_status_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    mr_status_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS mr_status_dict_input ON mr_status_dict (input_code);

CREATE TABLE IF NOT EXISTS mr_type_dict (
    serial_no int,
    mr_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    mr_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS mr_type_dict_input ON mr_type_dict (input_code);

CREATE TABLE IF NOT EXISTS nursing_class_dict (
    serial_no int,
    nursing_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    nursing_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS nursing_class_dict_input ON nursing_class_dict (input_code);

CREATE TABLE IF NOT EXISTS operation_scale_dict (
    serial_no int,
    operation_scale_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    operation_scale_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS operation_scale_dict_input ON operation_scale_dict (input_code);

CREATE TABLE IF NOT EXISTS order_class_dict (
    serial_no int,
    order_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    order_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS order_class_dict_input ON order_class_dict (input_code);

CREATE TABLE IF NOT EXISTS order_status_dict (
    serial_no int,
    order_status_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    order_status_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS order_status_dict_input ON order_status_dict (input_code);

CREATE TABLE IF NOT EXISTS pat_adm_condition_dict (
    serial_no int,
    pat_condition_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    pat_condition_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS pat_adm_condition_dict_input ON pat_adm_condition_dict (input_code);

CREATE TABLE IF NOT EXISTS patient_class_dict (
    serial_no int,
    patient_class_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    patient_class_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS patient_class_dict_input ON patient_class_dict (input_code);

CREATE TABLE IF NOT EXISTS patient_source_dict (
    serial_no int,
    patient_source_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    patient_source_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS patient_source_dict_input ON patient_source_dict (input_code);

CREATE TABLE IF NOT EXISTS patient_status_dict (
    serial_no int,
    patient_status_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    patient_status_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS patient_status_dict_input ON patient_status_dict (input_code);

CREATE TABLE IF NOT EXISTS patient_status_chg_dict (
    serial_no int,
    patient_status_chg_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    patient_status_chg_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS patient_status_chg_dict_input ON patient_status_chg_dict (input_code);

CREATE TABLE IF NOT EXISTS time_interval_dict (
    serial_no int,
    time_interval_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    time_interval_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS time_interval_dict_input ON time_interval_dict (input_code);

CREATE TABLE IF NOT EXISTS treating_result_dict (
    serial_no int,
    treating_result_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    treating_result_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS treating_result_dict_input ON treating_result_dict (input_code);

CREATE TABLE IF NOT EXISTS wound_grade_dict (
    serial_no int,
    wound_grade_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    wound_grade_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS wound_grade_dict_input ON wound_grade_dict (input_code);

CREATE TABLE IF NOT EXISTS Nation_Dict (
    serial_no int,
    Nation_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Nation_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Nation_Dict_input ON Nation_Dict (input_code);

CREATE TABLE IF NOT EXISTS Occupation_Dict (
    serial_no int,
    Occupation_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Occupation_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Occupation_Dict_input ON Occupation_Dict (input_code);

CREATE TABLE IF NOT EXISTS Relationship_Dict (
    serial_no int,
    Relationship_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Relationship_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Relationship_Dict_input ON Relationship_Dict (input_code);

CREATE TABLE IF NOT EXISTS Marital_Status_Dict (
    serial_no int,
    Marital_Status_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Marital_Status_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Marital_Status_Dict_input ON Marital_Status_Dict (input_code);

CREATE TABLE IF NOT EXISTS unit_type_dict (
    serial_no int,
    Unit_type_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Unit_type_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS unit_type_dict_input ON unit_type_dict (input_code);

CREATE TABLE IF NOT EXISTS Dosage_Units_Dict (
    serial_no int,
    dosage_units_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    dosage_units_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Dosage_Units_Dict_input ON Dosage_Units_Dict (input_code);

-- Dictionaries of the hospital's logistics, material, equipment and cost-accounting services,
-- which the input library's writers read through those services.
CREATE TABLE IF NOT EXISTS logist_name_dict (
    pham_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    pham_name varchar(100) COLLATE TSQL_CI,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS logist_supplier_catalog (
    supplier_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    supplier varchar(100) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS material_name_dict (
    pham_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    pham_name varchar(100) COLLATE TSQL_CI,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS material_supplier_catalog (
    supplier_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    supplier varchar(100) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS equip_supplier_catalog (
    serial_no varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    supplier varchar(100) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS equip_dict (
    std_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    equip_name varchar(100) COLLATE TSQL_CI,
    unit varchar(10) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS cost_item_dict (
    item_code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    item_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS cost_subject_dict (
    subject_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    subject_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
CREATE TABLE IF NOT EXISTS cost_calc_schm_dict (
    schm_code varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    schm_name varchar(60) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);
