-- phamstorenew: the pharmacy (drug names, stock batches, dispensing queue, preparations)

CREATE TABLE IF NOT EXISTS pham_name_dict (
    pham_code varchar(20) COLLATE TSQL_CI NOT NULL,
    pham_name varchar(100) COLLATE TSQL_CI NOT NULL,
    std_indicator smallint,
    input_code varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (pham_code, pham_name)
);
CREATE INDEX IF NOT EXISTS pham_name_dict_input ON pham_name_dict (input_code);

CREATE TABLE IF NOT EXISTS Pham_Basic_info (
    Pham_Code varchar(20) COLLATE TSQL_CI NOT NULL,
    Pham_Spec varchar(50) COLLATE TSQL_CI NOT NULL,
    pham_name varchar(100) COLLATE TSQL_CI,
    pham_form varchar(20) COLLATE TSQL_CI,
    dose_per_unit numeric real(12,4),
    dose_unit varchar(10) COLLATE TSQL_CI,
    toxi_property varchar(20) COLLATE TSQL_CI,
    MATERIAL_PROPERTY varchar(20) COLLATE TSQL_CI,
    iNoPresc_Drug varchar(2) COLLATE TSQL_CI,
    MediCare_Class varchar(10) COLLATE TSQL_CI,
    pack_spec1 int,
    pack_unit1 varchar(10) COLLATE TSQL_CI,
    pack_spec2 int,
    pack_unit2 varchar(10) COLLATE TSQL_CI,
    pack_level int,
    PRIMARY KEY (Pham_Code, Pham_Spec)
);

CREATE TABLE IF NOT EXISTS pham_supplier_catalog (
    supplier_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    supplier varchar(100) COLLATE TSQL_CI,
    input_code varchar(20) COLLATE TSQL_CI
);

-- Stock per pharmacy (storage), drug, package form and batch; quantities in minimum units.
CREATE TABLE IF NOT EXISTS pham_stock_table (
    storage varchar(10) COLLATE TSQL_CI NOT NULL,
    pham_code varchar(20) COLLATE TSQL_CI NOT NULL,
    pham_spec varchar(50) COLLATE TSQL_CI NOT NULL,
    batch_time varchar(30) COLLATE TSQL_CI NOT NULL,
    pham_unit varchar(10) COLLATE TSQL_CI,
    package_spec varchar(20) COLLATE TSQL_CI,
    package_unit varchar(10) COLLATE TSQL_CI,
    package_Amount int,
    quantity int,
    usable_quantity int,
    Retail_Price numeric real(12,4),
    purchase_price numeric real(12,4),
    pr_rate numeric real(8,4),
    Batch_No varchar(30) COLLATE TSQL_CI,
    Expire_Date datetime COLLATE TSQL_DATE,
    supply_Ind varchar(2) COLLATE TSQL_CI,
    firm_id varchar(20) COLLATE TSQL_CI,
    location varchar(20) COLLATE TSQL_CI,
    PRIMARY KEY (storage, pham_code, pham_spec, batch_time)
);
CREATE INDEX IF NOT EXISTS pham_stock_table_code ON pham_stock_table (pham_code);

-- Prescriptions charged and waiting to be dispensed.
CREATE TABLE IF NOT EXISTS Outp_Presc_Master_Temp (
    Presc_No varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Presc_Date datetime COLLATE TSQL_DATE,
    Patient_ID varchar(30) COLLATE TSQL_CI,
    Name varchar(20) COLLATE TSQL_CI,
    Name_Phonetic varchar(20) COLLATE TSQL_CI,
    Sex varchar(4) COLLATE TSQL_CI,
    Age varchar(10) COLLATE TSQL_CI,
    Identitys varchar(10) COLLATE TSQL_CI,
    Charge_Type varchar(20) COLLATE TSQL_CI,
    Unit_In_Contract varchar(60) COLLATE TSQL_CI,
    Presc_Type varchar(2) COLLATE TSQL_CI,
    Presc_Source varchar(2) COLLATE TSQL_CI,
    Reprtition int,
    Performed_By varchar(10) COLLATE TSQL_CI,
    Ordered_By varchar(10) COLLATE TSQL_CI,
    Order_Doctor varchar(20) COLLATE TSQL_CI,
    Operator varchar(20) COLLATE TSQL_CI,
    Totals numeric real(12,2),
    Rcpt_No varchar(20) COLLATE TSQL_CI,
    presc_flag varchar(2) COLLATE TSQL_CI,
    ZYZZ varchar(100) COLLATE TSQL_CI,
    ZYYF varchar(200) COLLATE TSQL_CI,
    PrescNum varchar(10) COLLATE TSQL_CI,
    OperName varchar(20) COLLATE TSQL_CI,
    CDrug_DJ varchar(2) COLLATE TSQL_CI,
    MBFlag varchar(2) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Outp_Presc_Master_Temp_rcpt ON Outp_Presc_Master_Temp (Rcpt_No);

CREATE TABLE IF NOT EXISTS Outp_Presc_Detail_Temp (
    Presc_No varchar(20) COLLATE TSQL_CI NOT NULL,
    Presc_SNo int NOT NULL,
    ITEM_NO int,
    Pham_Code varchar(20) COLLATE TSQL_CI,
    Pham_Spec varchar(50) COLLATE TSQL_CI,
    Batch_Time varchar(30) COLLATE TSQL_CI,
    Package_Spec varchar(50) COLLATE TSQL_CI,
    Package_Unit varchar(10) COLLATE TSQL_CI,
    Quantity numeric real(14,4),
    Package_Amount int,
    Costs numeric real(12,2),
    Charges numeric real(12,2),
    Dosage varchar(20) COLLATE TSQL_CI,
    Frequency varchar(60) COLLATE TSQL_CI,
    DPrescType varchar(10) COLLATE TSQL_CI,
    DPrescNo varchar(20) COLLATE TSQL_CI,
    OrderNo int,
    OrderSubNo int,
    DMemo varchar(200) COLLATE TSQL_CI,
    PRIMARY KEY (Presc_No, Presc_SNo)
);

-- Hospital preparations (composite drugs).
CREATE TABLE IF NOT EXISTS Pham_ZJ_Class (
    Class_NO varchar(10) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Class_Type varchar(20) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS Pham_ZJ_Master (
    Class_Code varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    Class_Name varchar(100) COLLATE TSQL_CI,
    Class_Type varchar(20) COLLATE TSQL_CI,
    Class_Price numeric real(12,4),
    Class_Num varchar(20) COLLATE TSQL_CI,
    Class_Unit varchar(10) COLLATE TSQL_CI,
    Class_Memo varchar(200) COLLATE TSQL_CI,
    YBFlag varchar(2) COLLATE TSQL_CI
);

CREATE TABLE IF NOT EXISTS Pham_ZJ_Detail (
    Class_Code varchar(20) COLLATE TSQL_CI NOT NULL,
    Class_Spec varchar(50) COLLATE TSQL_CI,
    pham_code varchar(20) COLLATE TSQL_CI NOT NULL,
    pham_name varchar(100) COLLATE TSQL_CI,
    Price numeric real(12,4),
    Quantity varchar(20) COLLATE TSQL_CI,
    Pham_Unit varchar(10) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS Pham_ZJ_Detail_class ON Pham_ZJ_Detail (Class_Code);

-- Number counters behind Get_Sequence ('MZPresc', 'Presc', ...): next_value is the next number to hand out.
CREATE TABLE IF NOT EXISTS sequence_numbers (
    seq_name varchar(30) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    next_value int NOT NULL DEFAULT 1
);
