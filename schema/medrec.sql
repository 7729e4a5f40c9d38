-- medrec: the medical-record patient index

CREATE TABLE IF NOT EXISTS patient_master (
    patient_id varchar(20) COLLATE TSQL_CI NOT NULL PRIMARY KEY,
    name varchar(20) COLLATE TSQL_CI,
    Name_phonetic varchar(20) COLLATE TSQL_CI,
    sex varchar(4) COLLATE TSQL_CI,
    Birth_date datetime COLLATE TSQL_DATE,
    Age varchar(10) COLLATE TSQL_CI,
    nation varchar(20) COLLATE TSQL_CI,
    Occupation varchar(20) COLLATE TSQL_CI,
    identity_name varchar(20) COLLATE TSQL_CI,
    charge_type varchar(20) COLLATE TSQL_CI,
    Unit_in_contract varchar(60) COLLATE TSQL_CI,
    unit varchar(60) COLLATE TSQL_CI,
    unit_phone varchar(30) COLLATE TSQL_CI,
    home_address varchar(100) COLLATE TSQL_CI,
    home_phone varchar(30) COLLATE TSQL_CI,
    id_no varchar(20) COLLATE TSQL_CI,
    card_no varchar(30) COLLATE TSQL_CI
);
CREATE INDEX IF NOT EXISTS patient_master_card ON patient_master (card_no);
CREATE INDEX IF NOT EXISTS patient_master_name ON patient_master (name);
