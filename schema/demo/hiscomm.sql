-- hiscomm: demo hospital rows

INSERT OR IGNORE INTO hospital_config (hospital, hospital_code, address, phone)
VALUES ('示范医院', 'SFYY', '示范市健康路1号', '0000-1234567');

-- Departments: clinic_attr 0 clinical, 4 western pharmacy, 5 Chinese pharmacy, 6 technical;
-- outp_or_inp 0 outpatient, 2 both.
INSERT OR IGNORE INTO dept_dict (serial_no, dept_code, dept_name, dept_alias, clinic_attr, outp_or_inp, internal_or_sergery, super_code, grade, bed_nums, doc_nums, director_nums, sub_director_nums, charge_case_nums, in_doctor_nums, nurse_nums, total_flag, input_code) VALUES
 (1, '0101', '内科',   '内科',   '0', '2', '0', '01', 1, 30, 8, 1, 2, 0, 0, 10, '', 'NK'),
 (2, '0102', '外科',   '外科',   '0', '2', '1', '01', 1, 30, 6, 1, 1, 0, 0, 10, '', 'WK'),
 (3, '0103', '儿科',   '儿科',   '0', '0', '0', '01', 1, 0, 4, 1, 0, 0, 0, 4, '', 'EK'),
 (4, '0104', '中医科', '中医科', '0', '0', '0', '01', 1, 0, 3, 1, 0, 0, 0, 2, '', 'ZYK'),
 (5, '0105', '急诊科', '急诊科', '0', '0', '0', '01', 1, 0, 5, 1, 1, 0, 0, 8, '', 'JZK'),
 (6, '0201', '西药房', '西药房', '4', '0', '', '02', 2, 0, 0, 0, 0, 0, 0, 0, '', 'XYF'),
 (7, '0202', '中药房', '中药房', '5', '0', '', '02', 2, 0, 0, 0, 0, 0, 0, 0, '', 'ZYF'),
 (8, '0301', '检验科', '检验科', '6', '2', '', '03', 2, 0, 2, 1, 0, 0, 0, 0, '', 'JYK'),
 (9, '0302', '放射科', '放射科', '6', '2', '', '03', 2, 0, 2, 1, 0, 0, 0, 0, '', 'FSK');

-- Demo users; every password is "1".
INSERT OR IGNORE INTO users (login_id, user_name, password, user_dept, casher_no, create_date) VALUES
 ('zhangs', '张三', '1', '0101', '101', '2024-01-01 00:00:00'),
 ('lis',    '李四', '1', '0102', '102', '2024-01-01 00:00:00'),
 ('wangw',  '王五', '1', '0103', '103', '2024-01-01 00:00:00'),
 ('zhaol',  '赵六', '1', '0104', '104', '2024-01-01 00:00:00'),
 ('sunq',   '孙七', '1', '0105', '105', '2024-01-01 00:00:00');

INSERT OR IGNORE INTO Applications (application, description) VALUES ('outpdoctor', '门诊医生站');
INSERT OR IGNORE INTO App_Capability (application, Capability, capability_desc) VALUES
 ('outpdoctor', 'A', '查询本人记录'),
 ('outpdoctor', 'B', '查询本科室记录'),
 ('outpdoctor', 'C', '查询全部记录'),
 ('outpdoctor', 'Z', '维护全部模板');
INSERT OR IGNORE INTO App_Grants (application, db_user, capability) VALUES
 ('outpdoctor', 'zhangs', 'CZ'),
 ('outpdoctor', 'lis',    'B'),
 ('outpdoctor', 'wangw',  'A'),
 ('outpdoctor', 'zhaol',  'B'),
 ('outpdoctor', 'sunq',   'C');

-- Staff rows of the users; passwd is the audit password ("1"), Jscfq/Mzcfq the prescribing rights.
INSERT OR IGNORE INTO staff_dict (dept_code, emp_no, name, input_code, job, title, login_id, ID_NO, passwd, Mzcfq, Jscfq) VALUES
 ('0101', '1001', '张三', 'ZS', '医生', '主任医师', 'zhangs', '1001', '1', '1', '1'),
 ('0102', '1002', '李四', 'LS', '医生', '主治医师', 'lis',    '1002', '1', '',  ''),
 ('0103', '1003', '王五', 'WW', '医生', '医师',     'wangw',  '1003', '1', '',  ''),
 ('0104', '1004', '赵六', 'ZL', '医生', '主治医师', 'zhaol',  '1004', '1', '',  ''),
 ('0105', '1005', '孙七', 'SQ', '医生', '主治医师', 'sunq',   '1005', '1', '1', ''),
 ('0301', '3001', '周八', 'ZB', '医技', '技师',     '',       '3001', '',  '',  ''),
 ('0101', '2001', '吴九', 'WJ', '护士', '护师',     '',       '2001', '',  '',  '');

INSERT OR IGNORE INTO global_parame_setup (parame_name, parame_value) VALUES
 ('门诊医生站下就诊列表', '1'),
 ('门诊医生站下处方二次审核', '0'),
 ('病人年龄显示', '0'),
 ('处方需审核是否自动提示审核', '0'),
 ('门诊使用一卡通程序', '0'),
 ('门诊医生站使用全科', '0'),
 ('一卡通卡号自动生成', '0'),
 ('使用就诊卡类型', '0'),
 ('全科模式时是否门诊医生站挂号', '0'),
 ('门诊医生站连队卫生室版', '0'),
 ('门诊医生站升级方式', '0'),
 ('门诊医生站保存后自动打印处方', '0'),
 ('门诊医生站登陆取科室方式', '0'),
 ('门诊医生站自动打印门诊理疗单', '0'),
 ('门诊医生站打印理疗单的门诊收据类别', ''),
 ('危急值查询时间', '5');

-- Charges and classes ---------------------------------------------------------

INSERT OR IGNORE INTO charge_type_dict (serial_no, charge_type_code, charge_type_name, charge_price_indicator) VALUES
 (1, '1', '自费', 0),
 (2, '2', '医保', 0),
 (3, '3', '公费', 0);

INSERT OR IGNORE INTO Outp_Rcpt_Fee_Dict (serial_no, fee_class_code, fee_class_name, input_code) VALUES
 (1, 'A', '西药费', 'XYF'),
 (2, 'B', '中药费', 'ZYF'),
 (3, 'C', '化验费', 'HYF'),
 (4, 'D', '检查费', 'JCF'),
 (5, 'E', '治疗费', 'ZLF'),
 (6, 'H', '挂号费', 'GHF');

INSERT OR IGNORE INTO inp_rcpt_fee_dict (serial_no, fee_class_code, fee_class_name, input_code) VALUES
 (1, 'A', '西药费', 'XYF'),
 (2, 'B', '中药费', 'ZYF'),
 (3, 'C', '化验费', 'HYF'),
 (4, 'D', '检查费', 'JCF'),
 (5, 'E', '治疗费', 'ZLF');

INSERT OR IGNORE INTO reck_item_class_dict (serial_no, class_code, class_name, input_code) VALUES
 (1, 'A', '西药', 'XY'),
 (2, 'B', '中药', 'ZY'),
 (3, 'C', '化验', 'HY'),
 (4, 'D', '检查', 'JC'),
 (5, 'E', '治疗', 'ZL');

INSERT OR IGNORE INTO bill_item_class_dict (serial_no, Class_Code, class_name, input_code) VALUES
 (1, 'A', '西药', 'XY'),
 (2, 'B', '中药', 'ZY'),
 (3, 'C', '化验', 'HY'),
 (4, 'D', '检查', 'JC'),
 (5, 'E', '治疗', 'ZL'),
 (6, 'I', '材料', 'CL');

INSERT OR IGNORE INTO tally_subject_dict (serial_no, subj_code, subj_name, input_code) VALUES
 (1, 'A', '西药', 'XY'),
 (2, 'B', '中药', 'ZY'),
 (3, 'C', '化验', 'HY'),
 (4, 'D', '检查', 'JC'),
 (5, 'E', '治疗', 'ZL');

INSERT OR IGNORE INTO pay_way_dict (serial_no, pay_way_code, pay_way_name, input_code) VALUES
 (1, '1', '现金', 'XJ'),
 (2, '2', '医保卡', 'YBK');

-- Prices: drugs (classes A and B) and examination, laboratory and treatment items.
INSERT OR IGNORE INTO price_list (item_class, item_code, item_name, item_spec, units, price, prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class) VALUES
 ('A', 'Y0001', '阿莫西林胶囊', '0.25g*24粒', '盒', 12.5, 12.5, 12.5, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('A', 'Y0002', '布洛芬缓释胶囊', '0.3g*20粒', '盒', 18.0, 18.0, 18.0, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '乙'),
 ('A', 'Y0003', '葡萄糖注射液', '5%*250ml', '瓶', 3.2, 3.2, 3.2, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Z0001', '黄芪', '克', '克', 0.12, 0.12, 0.12, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Z0002', '当归', '克', '克', 0.2, 0.2, 0.2, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('C', 'H0001', '血常规', '次', '次', 20.0, 20.0, 20.0, '0301', 0, 'C', 'C', 'C', 'C', 'C', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('C', 'H0002', '尿常规', '次', '次', 10.0, 10.0, 10.0, '0301', 0, 'C', 'C', 'C', 'C', 'C', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('D', 'J0001', '胸部正位片', '次', '次', 60.0, 60.0, 60.0, '0302', 0, 'D', 'D', 'D', 'D', 'D', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('E', 'L0001', '静脉输液', '次', '次', 8.0, 8.0, 8.0, '0105', 0, 'E', 'E', 'E', 'E', 'E', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('E', 'L0002', '针灸', '次', '次', 30.0, 30.0, 30.0, '0104', 0, 'E', 'E', 'E', 'E', 'E', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '乙'),
 ('H', 'G0001', '普通挂号费', '次', '次', 5.0, 5.0, 5.0, '', 0, 'H', 'H', 'H', 'H', 'H', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲');

INSERT OR IGNORE INTO price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES
 ('A', 'Y0001', '阿莫西林胶囊', 1, 'AMXLJN', '2999-12-30 00:00:00'),
 ('A', 'Y0002', '布洛芬缓释胶囊', 1, 'BLFHSJN', '2999-12-30 00:00:00'),
 ('A', 'Y0003', '葡萄糖注射液', 1, 'PTTZSY', '2999-12-30 00:00:00'),
 ('B', 'Z0001', '黄芪', 1, 'HQ', '2999-12-30 00:00:00'),
 ('B', 'Z0002', '当归', 1, 'DG', '2999-12-30 00:00:00'),
 ('C', 'H0001', '血常规', 1, 'XCG', '2999-12-30 00:00:00'),
 ('C', 'H0002', '尿常规', 1, 'NCG', '2999-12-30 00:00:00'),
 ('D', 'J0001', '胸部正位片', 1, 'XBZWP', '2999-12-30 00:00:00'),
 ('E', 'L0001', '静脉输液', 1, 'JMSY', '2999-12-30 00:00:00'),
 ('E', 'L0002', '针灸', 1, 'ZJ', '2999-12-30 00:00:00');

INSERT OR IGNORE INTO clinic_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES
 ('A', 'Y0001', '阿莫西林胶囊', 1, 'AMXLJN', '2999-12-30 00:00:00'),
 ('A', 'Y0002', '布洛芬缓释胶囊', 1, 'BLFHSJN', '2999-12-30 00:00:00'),
 ('C', 'H0001', '血常规', 1, 'XCG', '2999-12-30 00:00:00'),
 ('D', 'J0001', '胸部正位片', 1, 'XBZWP', '2999-12-30 00:00:00'),
 ('E', 'L0001', '静脉输液', 1, 'JMSY', '2999-12-30 00:00:00');

-- Clinical dictionaries --------------------------------------------------------

INSERT OR IGNORE INTO perform_freq_dict (serial_no, freq_desc, freq_counter, freq_interval, freq_interval_units, input_code) VALUES
 (1, '一日一次', 1, 1, '日', 'YRYC'),
 (2, '一日二次', 2, 1, '日', 'YREC'),
 (3, '一日三次', 3, 1, '日', 'YRSC'),
 (4, '每晚一次', 1, 1, '日', 'MWYC'),
 (5, '必要时',   1, 1, '日', 'BYS');

INSERT OR IGNORE INTO administration_dict (serial_no, administration_code, administration_name, input_code, charge_item_class, charge_item_code) VALUES
 (1, '01', '口服', 'KF', '', ''),
 (2, '02', '静脉滴注', 'JMDZ', 'E', 'L0001'),
 (3, '03', '肌肉注射', 'JRZS', '', ''),
 (4, '04', '外用', 'WY', '', '');

INSERT OR IGNORE INTO Cn_Diagnose (Code, Name, py_code) VALUES
 ('BNV010', '感冒', 'GM'),
 ('BNP110', '咳嗽', 'KS'),
 ('BNG070', '胃痛', 'WT'),
 ('BNX010', '头痛', 'TT');

INSERT OR IGNORE INTO diagnosis_dict1 (serial_no, diag_code1, diag_code2, diag_name, ord_no, input_code) VALUES
 (1, 'J06.9', 'J06.900', '急性上呼吸道感染', '1', 'JXSHXDGR'),
 (2, 'J20.9', 'J20.900', '急性支气管炎', '2', 'JXZQGY'),
 (3, 'I10', 'I10.X00', '高血压', '3', 'GXY'),
 (4, 'E11.9', 'E11.900', '2型糖尿病', '4', '2XTNB'),
 (5, 'K29.5', 'K29.500', '慢性胃炎', '5', 'MXWY');

INSERT OR IGNORE INTO diagnosis_dict (diagnosis_code, diagnosis_name, std_indicator, input_code) VALUES
 ('J06.900', '急性上呼吸道感染', 1, 'JXSHXDGR'),
 ('J20.900', '急性支气管炎', 1, 'JXZQGY'),
 ('I10.X00', '高血压', 1, 'GXY'),
 ('E11.900', '2型糖尿病', 1, '2XTNB'),
 ('K29.500', '慢性胃炎', 1, 'MXWY');

INSERT OR IGNORE INTO SQD_Class (exam_class_code, Exam_class, PerFormBy) VALUES
 ('01', '放射', '0302');
INSERT OR IGNORE INTO SQD_Part_dict (exam_class_code, PartName) VALUES
 ('01', '胸部'),
 ('01', '腹部');
INSERT OR IGNORE INTO speciman_dict (serial_no, speciman_code, speciman_name, input_code) VALUES
 (1, '01', '血液', 'XY'),
 (2, '02', '尿液', 'NY');

INSERT OR IGNORE INTO Nation_Dict (serial_no, Nation_code, Nation_name, input_code) VALUES
 (1, '01', '汉族', 'HZ'),
 (2, '02', '回族', 'HZ'),
 (3, '03', '蒙古族', 'MGZ');
INSERT OR IGNORE INTO Occupation_Dict (serial_no, Occupation_code, Occupation_name, input_code) VALUES
 (1, '01', '工人', 'GR'),
 (2, '02', '教师', 'JS'),
 (3, '03', '其他', 'QT');
INSERT OR IGNORE INTO Marital_Status_Dict (serial_no, Marital_Status_code, Marital_Status_name, input_code) VALUES
 (1, '1', '未婚', 'WH'),
 (2, '2', '已婚', 'YH');
INSERT OR IGNORE INTO Relationship_Dict (serial_no, Relationship_code, Relationship_name, input_code) VALUES
 (1, '1', '本人', 'BR'),
 (2, '2', '配偶', 'PO');
INSERT OR IGNORE INTO Area_Dict (serial_no, Area_code, Area_name, input_code) VALUES
 (1, '110000', '北京市', 'BJS'),
 (2, '310000', '上海市', 'SHS');
INSERT OR IGNORE INTO Country_Dict (serial_no, country_code, country_name, input_code) VALUES
 (1, '156', '中国', 'ZG');
INSERT OR IGNORE INTO Unit_In_Contract (serial_no, Unit_code, Unit_Name, input_code, address, unit_type) VALUES
 (1, '001', '示范公司', 'SFGS', '示范市', '1');
INSERT OR IGNORE INTO unit_type_dict (serial_no, Unit_type_code, Unit_type_name, input_code) VALUES
 (1, '1', '企业', 'QY');
INSERT OR IGNORE INTO identity_dict (serial_no, identity_code, identity_name, input_code) VALUES
 (1, '1', '一般人员', 'YBRY');
