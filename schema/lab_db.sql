-- lab_db: the laboratory system's database as the critical-value check and register read it;
-- a stand-in for tests and the demo (production is the laboratory system's own server over
-- ODBC). Attached by the embedded road only when the data folder holds lab_db.db.

CREATE TABLE IF NOT EXISTS UT_Check_Result (
    Test_Date datetime COLLATE TSQL_DATE NOT NULL,
    YBH varchar(20) COLLATE TSQL_CI NOT NULL,
    Item_Code varchar(20) COLLATE TSQL_CI NOT NULL,
    Test_Value varchar(40) COLLATE TSQL_CI,
    Test_Value2 varchar(40) COLLATE TSQL_CI,
    Text_range varchar(60) COLLATE TSQL_CI,
    Text_Danwei varchar(20) COLLATE TSQL_CI,
    Text_Note varchar(100) COLLATE TSQL_CI,
    Code_Standart varchar(10) COLLATE TSQL_CI,
    Out_Order int,
    PRIMARY KEY (Test_Date, YBH, Item_Code)
);
CREATE INDEX IF NOT EXISTS ut_check_result_day ON UT_Check_Result (Test_Date, YBH);

CREATE TABLE IF NOT EXISTS UT_DICT_Items (
    Item_Code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    item_name varchar(60) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS UT_System_config_info (
    Kind varchar(40) COLLATE TSQL_CI NOT NULL,
    String_1 varchar(20) COLLATE TSQL_CI,
    String_2 varchar(20) COLLATE TSQL_CI,
    String_3 varchar(20) COLLATE TSQL_CI,
    Number_1 numeric real(12,4),
    Number_2 numeric real(12,4)
);

CREATE TABLE IF NOT EXISTS UT_Check_Patient (
    ybh varchar(20) COLLATE TSQL_CI NOT NULL,
    Date_test datetime COLLATE TSQL_DATE NOT NULL,
    Patient_Code varchar(20) COLLATE TSQL_CI,
    Name varchar(20) COLLATE TSQL_CI,
    sex int,
    age int,
    age_flag varchar(4) COLLATE TSQL_CI,
    kind varchar(10) COLLATE TSQL_CI,
    clinic_zd varchar(100) COLLATE TSQL_CI,
    Patient_Kind int,
    date_report datetime COLLATE TSQL_DATE,
    require_doctor varchar(20) COLLATE TSQL_CI,
    require_bm varchar(10) COLLATE TSQL_CI,
    require_bq varchar(10) COLLATE TSQL_CI,
    bed_no varchar(10) COLLATE TSQL_CI,
    reporter varchar(20) COLLATE TSQL_CI,
    checker varchar(20) COLLATE TSQL_CI,
    remark_info varchar(200) COLLATE TSQL_CI,
    PRIMARY KEY (ybh, Date_test)
);

CREATE TABLE IF NOT EXISTS ut_system_message (
    date_send datetime COLLATE TSQL_DATE NOT NULL,
    ybh varchar(20) COLLATE TSQL_CI NOT NULL,
    flag_level varchar(4) COLLATE TSQL_CI,
    reader varchar(20) COLLATE TSQL_CI,
    read_time datetime COLLATE TSQL_DATE,
    read_jsj varchar(40) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS ut_system_message_sample ON ut_system_message (ybh, date_send);

CREATE TABLE IF NOT EXISTS ut_check_result_again (
    test_date datetime COLLATE TSQL_DATE NOT NULL,
    ybh varchar(20) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    again_times int,
    test_value varchar(40) COLLATE TSQL_CI,
    test_value2 varchar(40) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS ut_check_result_again_item ON ut_check_result_again (test_date, ybh, item_code);

CREATE TABLE IF NOT EXISTS ut_check_result_other (
    test_date datetime COLLATE TSQL_DATE NOT NULL,
    ybh varchar(20) COLLATE TSQL_CI NOT NULL,
    item_code varchar(20) COLLATE TSQL_CI NOT NULL,
    value2 varchar(40) COLLATE TSQL_CI,
    rq datetime COLLATE TSQL_DATE,
    value4 varchar(40) COLLATE TSQL_CI,
    value5 varchar(40) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS ut_check_result_other_item ON ut_check_result_other (test_date, ybh, item_code);
