-- hosp: the outside inpatient system's schema as the fee-posting control uses it (a stand-in
-- of the Oracle schema for tests; production talks to the site's own database over ODBC).
-- Oracle compares text exactly, so the text columns carry no collation; dates are ISO text.

CREATE TABLE IF NOT EXISTS patient_info (
    zylsh varchar(20) NOT NULL PRIMARY KEY,
    zyh varchar(20),
    xm varchar(40),
    zyrq datetime,
    cyrq datetime,
    ksbm varchar(20)
);
CREATE INDEX IF NOT EXISTS patient_info_zyh ON patient_info (zyh);
CREATE INDEX IF NOT EXISTS patient_info_zyrq ON patient_info (zyrq);

CREATE TABLE IF NOT EXISTS hospital_medi_item (
    yyxmbm varchar(20) NOT NULL PRIMARY KEY,
    zyjsxmbh varchar(20),
    ylxmbm varchar(20),
    hcbz varchar(1)
);

CREATE TABLE IF NOT EXISTS hospital_dept (
    ksbm varchar(20) NOT NULL PRIMARY KEY
);

CREATE TABLE IF NOT EXISTS medi_item (
    ylxmbm varchar(20) NOT NULL PRIMARY KEY,
    zgj float,
    jsxmbh varchar(20)
);

CREATE TABLE IF NOT EXISTS medi_item_first_pay_today (
    ylxmbm varchar(20) NOT NULL PRIMARY KEY,
    sxzfbl float
);

CREATE TABLE IF NOT EXISTS hosp_medi_item_alias (
    yyxmbm varchar(20) NOT NULL,
    sxh varchar(4) NOT NULL,
    yyxmmc varchar(100),
    PRIMARY KEY (yyxmbm, sxh)
);

CREATE TABLE IF NOT EXISTS patient_fee_script_genl_t (
    fypdh varchar(30) NOT NULL PRIMARY KEY,
    zylsh varchar(20),
    pdfssj datetime,
    fyfssj datetime,
    ksbm varchar(20),
    czybh varchar(20),
    zje float,
    fs int
);
CREATE INDEX IF NOT EXISTS patient_fee_script_genl_t_zylsh ON patient_fee_script_genl_t (zylsh);

CREATE TABLE IF NOT EXISTS patient_script_init_item (
    fypdh varchar(30) NOT NULL,
    sxh int NOT NULL,
    yyxmbm varchar(20),
    yyjsxmbh varchar(20),
    dj float,
    sl float,
    zje float,
    sxzfje float,
    ksbm varchar(20),
    PRIMARY KEY (fypdh, sxh)
);

CREATE TABLE IF NOT EXISTS patient_script_item (
    fypdh varchar(30) NOT NULL,
    sxh int NOT NULL,
    yyxmbm varchar(20),
    ylxmbm varchar(20),
    yyjsxmbh varchar(20),
    dj float,
    sl float,
    zje float,
    qetc float,
    qezf float,
    bftc float,
    bfzf float,
    ksbm varchar(20),
    PRIMARY KEY (fypdh, sxh)
);

CREATE TABLE IF NOT EXISTS patient_fee_script_detl (
    fypdh varchar(30) NOT NULL,
    yyjsxmbh varchar(20),
    ksbm varchar(20),
    qetc float,
    qezf float,
    bftc float,
    bfzf float,
    zje float,
    PRIMARY KEY (fypdh, yyjsxmbh, ksbm)
);

CREATE TABLE IF NOT EXISTS patient_fee_script_detl_mi (
    fypdh varchar(30) NOT NULL,
    jsxmbh varchar(20),
    qetc float,
    qezf float,
    bftc float,
    bfzf float,
    zje float,
    PRIMARY KEY (fypdh, jsxmbh)
);

CREATE TABLE IF NOT EXISTS patient_fee_script_genl (
    fypdh varchar(30) NOT NULL PRIMARY KEY,
    zylsh varchar(20),
    czybh varchar(20),
    pdfssj datetime,
    brjsh varchar(20)
);

CREATE TABLE IF NOT EXISTS patient_fee_script_del_info (
    zylsh varchar(20) NOT NULL,
    fypdh varchar(30) NOT NULL,
    PRIMARY KEY (zylsh, fypdh)
);
