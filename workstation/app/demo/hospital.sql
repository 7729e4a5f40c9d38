-- The demo hospital's working rows, added by `fndemo prepare` to a folder made with
-- `fnschema init DIR --demo` (the rows of schema/demo stay as the tests know them). Every
-- statement may run again. Today's visits and laboratory samples are made by fndemo itself.
--
-- Logins (department 内科 0101, password "1"): zhangs 张三 and zhengs 郑十; the other
-- departments' doctors lis, wangw, zhaol, sunq as in schema/demo.
-- Performing departments of requests: 检验科 Y01, 放射科 Y02 (schema/demo's 0301, 0302 renumbered).
-- Patients: 20, personno = patient_id 900001 … 900020, card K900001 … K900020, each with a
-- card account (outp_patient_master, 500.00 usable), a card row (CardMoney_Master) and a
-- medical-record index row (medrec.patient_master):
--   900001 王小明 男   900002 李小红 女   900003 张建国 男   900004 刘芳 女
--   900005 陈伟 男     900006 杨丽 女     900007 赵强 男     900008 黄敏 女
--   900009 周杰 男     900010 吴静 女     900011 徐磊 男     900012 孙丽娟 女
--   900013 马超 男     900014 朱红 女     900015 胡斌 男     900016 郭霞 女
--   900017 林涛 男     900018 何琳 女     900019 高飞 男     900020 罗佳 女
-- Today's visits (outpadm.clinic_master, regist_no = yyyyMMdd + 0001 …, status 0):
--   0001-0006 patients 1-6, 内科 普通号 0101PT, doctor 张三 (all three scopes of zhangs)
--   0007-0008 patients 7-8, 内科 专家号 0101ZJ, doctor 张三 (own scope and 全院 only)
--   0009-0012 patients 9-12, 内科 普通号, no doctor (本科室 and 全院)
--   0013-0015 patients 13-15, 内科 普通号, doctor 郑十
--   0016 patient 16, 外科 0102 普通号, doctor 李四 (全院 only)
--   patients 17-20 have no visit (for the registration desk).
-- Drugs, input codes (pham_name_dict / price lists), stock with batches:
--   西药房 0201 western: AMXLJN 阿莫西林胶囊, BLFHSJN 布洛芬缓释胶囊, PTTZSY 葡萄糖注射液,
--     XBDPHSP 硝苯地平缓释片 (two batches), EJSGP 二甲双胍片, LHNZSY 氯化钠注射液;
--   patent (class A, stocked in both pharmacies; the 成药 kind looks them up in 中药房): BLGKL 板蓝根颗粒,
--     LWDHW 六味地黄丸, GMQRKL 感冒清热颗粒;
--   中药房 0202 herbal (class B): HQ 黄芪, DG 当归, GC 甘草, BZ 白术, FL 茯苓.
-- Price items: lab (C) XCG 血常规, NCG 尿常规, GGN 肝功能; exam (D) XBZWP 胸部正位片,
--   FBBC 腹部B超; treatment (E) JMSY 静脉输液, ZJ 针灸, WHXR 雾化吸入, HY 换药.
-- Order sheets: treatment 8101 输液治疗 (zhangs), 8110 雾化治疗 (shared); exam (D) 8111
--   胸片检查 放射, 8112 腹部B超 超声; lab (C) 8113 血常规检查 and 8114 肝功能检查 血液, 8115 尿常规检查 尿液.
-- Drug templates: 8001 感冒方 (zhangs), 8002 退热方, 8003 补气养血方 (herbal), 8005 降压方 (shared),
--   8006 感冒成药方 (patent, shared).
-- Record templates: GMBL 感冒病历 (whole hospital), GXYFZ 高血压复诊 (内科).
-- Follow-up due: 张建国 K900003 hypertension, 刘芳 K900004 diabetes (responsible doctor 张三);
--   the prompt comes on opening their visit in general-practice mode (fndemo gp DIR on).
-- Critical value: 王小明 (P0001) 血钾 7.2 mmol/L, today, 内科, in lab_db (sample MZ0001; 李小红
--   MZ0002 normal); RQLOGIN.ini (SqlS=mssql, SqlDB=lab_db) in the workstation folder names the
--   stand-in, and the setting JdLIS=1 turns the poll on.
-- Receipt: 301000001 of 张建国, charged 2024-06-03 at the cashier 301 (two drugs, 血常规, 胸部正位片, 静脉输液).
-- Card mode: 门诊使用一卡通程序 = 3 (look-ups by card number, desk registrations paid from the card).

UPDATE hiscomm.global_parame_setup SET parame_value = '3' WHERE parame_name = '门诊使用一卡通程序';

-- The second doctor of 内科.
INSERT OR IGNORE INTO hiscomm.users (login_id, user_name, password, user_dept, casher_no, create_date) VALUES
 ('zhengs', '郑十', '1', '0101', '106', '2024-01-01 00:00:00');
INSERT OR IGNORE INTO hiscomm.App_Grants (application, db_user, capability) VALUES ('outpdoctor', 'zhengs', 'B');
INSERT OR IGNORE INTO hiscomm.staff_dict (dept_code, emp_no, name, input_code, job, title, login_id, ID_NO, passwd) VALUES
 ('0101', '1006', '郑十', 'ZS', '医生', '主治医师', 'zhengs', '1006', '1');

-- Drugs ------------------------------------------------------------------------------
-- price_list has no key: a row is added only where its item is missing.
INSERT INTO hiscomm.price_list (item_class, item_code, item_name, item_spec, units, price, prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class)
SELECT * FROM (VALUES
 ('A', 'Y0004', '硝苯地平缓释片', '10mg*30片', '盒', 15.0, 15.0, 15.0, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('A', 'Y0005', '二甲双胍片', '0.25g*48片', '盒', 9.6, 9.6, 9.6, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('A', 'Y0006', '氯化钠注射液', '0.9%*250ml', '瓶', 2.8, 2.8, 2.8, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('A', 'Y0101', '板蓝根颗粒', '10g*20袋', '盒', 16.0, 16.0, 16.0, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('A', 'Y0102', '六味地黄丸', '200丸', '瓶', 24.0, 24.0, 24.0, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '乙'),
 ('A', 'Y0103', '感冒清热颗粒', '12g*10袋', '盒', 14.0, 14.0, 14.0, '0201', 0, 'A', 'A', 'A', 'A', 'A', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Z0003', '甘草', '克', '克', 0.08, 0.08, 0.08, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Z0004', '白术', '克', '克', 0.15, 0.15, 0.15, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Z0005', '茯苓', '克', '克', 0.1, 0.1, 0.1, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲')) AS v
WHERE NOT EXISTS (SELECT 1 FROM hiscomm.price_list p WHERE p.item_class = v.column1 AND p.item_code = v.column2);

INSERT OR IGNORE INTO hiscomm.price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES
 ('A', 'Y0004', '硝苯地平缓释片', 1, 'XBDPHSP', '2999-12-30 00:00:00'),
 ('A', 'Y0005', '二甲双胍片', 1, 'EJSGP', '2999-12-30 00:00:00'),
 ('A', 'Y0006', '氯化钠注射液', 1, 'LHNZSY', '2999-12-30 00:00:00'),
 ('A', 'Y0101', '板蓝根颗粒', 1, 'BLGKL', '2999-12-30 00:00:00'),
 ('A', 'Y0102', '六味地黄丸', 1, 'LWDHW', '2999-12-30 00:00:00'),
 ('A', 'Y0103', '感冒清热颗粒', 1, 'GMQRKL', '2999-12-30 00:00:00'),
 ('B', 'Z0003', '甘草', 1, 'GC', '2999-12-30 00:00:00'),
 ('B', 'Z0004', '白术', 1, 'BZ', '2999-12-30 00:00:00'),
 ('B', 'Z0005', '茯苓', 1, 'FL', '2999-12-30 00:00:00');

INSERT OR IGNORE INTO phamstorenew.pham_name_dict (pham_code, pham_name, std_indicator, input_code) VALUES
 ('Y0004', '硝苯地平缓释片', 1, 'XBDPHSP'),
 ('Y0005', '二甲双胍片', 1, 'EJSGP'),
 ('Y0006', '氯化钠注射液', 1, 'LHNZSY'),
 ('Y0101', '板蓝根颗粒', 1, 'BLGKL'),
 ('Y0102', '六味地黄丸', 1, 'LWDHW'),
 ('Y0103', '感冒清热颗粒', 1, 'GMQRKL'),
 ('Z0003', '甘草', 1, 'GC'),
 ('Z0004', '白术', 1, 'BZ'),
 ('Z0005', '茯苓', 1, 'FL');

INSERT OR IGNORE INTO phamstorenew.Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, toxi_property, MATERIAL_PROPERTY, iNoPresc_Drug, MediCare_Class) VALUES
 ('Y0004', '10mg*30片', '硝苯地平缓释片', '片剂', 10, 'mg', '0', '', '0', '甲'),
 ('Y0005', '0.25g*48片', '二甲双胍片', '片剂', 0.25, 'g', '0', '', '0', '甲'),
 ('Y0006', '0.9%*250ml', '氯化钠注射液', '针剂', 250, 'ml', '0', '', '0', '甲'),
 ('Y0101', '10g*20袋', '板蓝根颗粒', '颗粒', 10, 'g', '0', '', '1', '甲'),
 ('Y0102', '200丸', '六味地黄丸', '丸剂', 1, '丸', '0', '', '1', '乙'),
 ('Y0103', '12g*10袋', '感冒清热颗粒', '颗粒', 12, 'g', '0', '', '1', '甲'),
 ('Z0003', '克', '甘草', '饮片', 1, 'g', '0', '', '0', '甲'),
 ('Z0004', '克', '白术', '饮片', 1, 'g', '0', '', '0', '甲'),
 ('Z0005', '克', '茯苓', '饮片', 1, 'g', '0', '', '0', '甲');

-- Stock in minimum units; the first batch of 硝苯地平缓释片 is used up before the second.
INSERT OR IGNORE INTO phamstorenew.pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate, Batch_No, Expire_Date, supply_Ind, firm_id, location) VALUES
 ('0201', 'Y0004', '10mg*30片',  '20250301', '片', '30', '盒', 30, 300, 300, 0.5, 0.38, 1.0, 'B250301', '2029-02-28 00:00:00', '1', 'S001', 'A-03'),
 ('0201', 'Y0004', '10mg*30片',  '20250901', '片', '30', '盒', 30, 3000, 3000, 0.5, 0.38, 1.0, 'B250901', '2029-08-31 00:00:00', '1', 'S001', 'A-03'),
 ('0201', 'Y0005', '0.25g*48片', '20250301', '片', '48', '盒', 48, 4800, 4800, 0.2, 0.15, 1.0, 'B250302', '2029-02-28 00:00:00', '1', 'S001', 'A-04'),
 ('0201', 'Y0006', '0.9%*250ml', '20250301', '瓶', '1',  '瓶', 1, 500, 500, 2.8, 2.1, 1.0, 'B250303', '2029-02-28 00:00:00', '1', 'S001', 'B-02'),
 ('0201', 'Y0101', '10g*20袋',   '20250301', '袋', '20', '盒', 20, 2000, 2000, 0.8, 0.6, 1.0, 'B250304', '2029-02-28 00:00:00', '1', 'S001', 'C-01'),
 ('0201', 'Y0102', '200丸',      '20250301', '瓶', '1',  '瓶', 1, 200, 200, 24.0, 18.0, 1.0, 'B250305', '2029-02-28 00:00:00', '1', 'S001', 'C-02'),
 ('0201', 'Y0103', '12g*10袋',   '20250301', '袋', '10', '盒', 10, 1000, 1000, 1.4, 1.0, 1.0, 'B250306', '2029-02-28 00:00:00', '1', 'S001', 'C-03'),
 ('0202', 'Z0003', '克', '20250301', '克', '1', '克', 1, 50000, 50000, 0.08, 0.05, 1.0, 'B250307', '2029-02-28 00:00:00', '1', 'S001', 'Z-03'),
 ('0202', 'Z0004', '克', '20250301', '克', '1', '克', 1, 50000, 50000, 0.15, 0.1, 1.0, 'B250308', '2029-02-28 00:00:00', '1', 'S001', 'Z-04'),
 ('0202', 'Z0005', '克', '20250301', '克', '1', '克', 1, 50000, 50000, 0.1, 0.07, 1.0, 'B250309', '2029-02-28 00:00:00', '1', 'S001', 'Z-05');
-- Patent medicines are looked up in the Chinese pharmacy (the 成药 kind): stock there too.
INSERT OR IGNORE INTO phamstorenew.pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate, Batch_No, Expire_Date, supply_Ind, firm_id, location) VALUES
 ('0202', 'Y0101', '10g*20袋',   '20250301', '袋', '20', '盒', 20, 2000, 2000, 0.8, 0.6, 1.0, 'B250314', '2029-02-28 00:00:00', '1', 'S001', 'Z-11'),
 ('0202', 'Y0102', '200丸',      '20250301', '瓶', '1',  '瓶', 1, 200, 200, 24.0, 18.0, 1.0, 'B250315', '2029-02-28 00:00:00', '1', 'S001', 'Z-12'),
 ('0202', 'Y0103', '12g*10袋',   '20250301', '袋', '10', '盒', 10, 1000, 1000, 1.4, 1.0, 1.0, 'B250316', '2029-02-28 00:00:00', '1', 'S001', 'Z-13');
-- ... and priced in the class the 成药 kind looks up (B).
INSERT INTO hiscomm.price_list (item_class, item_code, item_name, item_spec, units, price, prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class)
SELECT * FROM (VALUES
 ('B', 'Y0101', '板蓝根颗粒', '10g*20袋', '盒', 16.0, 16.0, 16.0, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('B', 'Y0102', '六味地黄丸', '200丸', '瓶', 24.0, 24.0, 24.0, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '乙'),
 ('B', 'Y0103', '感冒清热颗粒', '12g*10袋', '盒', 14.0, 14.0, 14.0, '0202', 0, 'B', 'B', 'B', 'B', 'B', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲')) AS v
WHERE NOT EXISTS (SELECT 1 FROM hiscomm.price_list p WHERE p.item_class = v.column1 AND p.item_code = v.column2);
-- The first demo batches stay usable on any later day.
UPDATE phamstorenew.pham_stock_table SET Expire_Date = '2029-12-31 00:00:00' WHERE Batch_No IN ('B240101', 'B240102', 'B240103', 'B240104', 'B240105');

-- The performing departments of requests: 检验科 Y01 and 放射科 Y02. A request's number carries
-- its department's code (H or J, then the code's first three characters) and each request tab
-- lists the numbers HY… / JY…, so these codes begin with Y.
UPDATE hiscomm.dept_dict SET dept_code = 'Y01' WHERE dept_code = '0301';
UPDATE hiscomm.dept_dict SET dept_code = 'Y02' WHERE dept_code = '0302';
UPDATE hiscomm.staff_dict SET dept_code = 'Y01' WHERE dept_code = '0301';
UPDATE hiscomm.staff_dict SET dept_code = 'Y02' WHERE dept_code = '0302';
UPDATE hiscomm.price_list SET performed_by = 'Y01' WHERE performed_by = '0301';
UPDATE hiscomm.price_list SET performed_by = 'Y02' WHERE performed_by = '0302';
UPDATE hiscomm.SQD_Class SET PerFormBy = 'Y01' WHERE PerFormBy = '0301';
UPDATE hiscomm.SQD_Class SET PerFormBy = 'Y02' WHERE PerFormBy = '0302';
UPDATE outpdoctor.outp_sheet_master SET performed_by = 'Y01' WHERE performed_by = '0301';
UPDATE outpdoctor.outp_sheet_master SET performed_by = 'Y02' WHERE performed_by = '0302';

-- Examination, laboratory and treatment items -------------------------------------------
-- price_list has no key: a row is added only where its item is missing.
INSERT INTO hiscomm.price_list (item_class, item_code, item_name, item_spec, units, price, prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class)
SELECT * FROM (VALUES
 ('C', 'H0003', '肝功能', '次', '次', 45.0, 45.0, 45.0, 'Y01', 0, 'C', 'C', 'C', 'C', 'C', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('D', 'J0002', '腹部B超', '次', '次', 80.0, 80.0, 80.0, 'Y02', 0, 'D', 'D', 'D', 'D', 'D', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('E', 'L0003', '雾化吸入', '次', '次', 15.0, 15.0, 15.0, '0101', 0, 'E', 'E', 'E', 'E', 'E', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲'),
 ('E', 'L0004', '换药', '次', '次', 12.0, 12.0, 12.0, '0102', 0, 'E', 'E', 'E', 'E', 'E', '', '系统', '2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲')) AS v
WHERE NOT EXISTS (SELECT 1 FROM hiscomm.price_list p WHERE p.item_class = v.column1 AND p.item_code = v.column2);
INSERT OR IGNORE INTO hiscomm.price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES
 ('C', 'H0003', '肝功能', 1, 'GGN', '2999-12-30 00:00:00'),
 ('D', 'J0002', '腹部B超', 1, 'FBBC', '2999-12-30 00:00:00'),
 ('E', 'L0003', '雾化吸入', 1, 'WHXR', '2999-12-30 00:00:00'),
 ('E', 'L0004', '换药', 1, 'HY', '2999-12-30 00:00:00');
INSERT OR IGNORE INTO hiscomm.clinic_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) VALUES
 ('C', 'H0002', '尿常规', 1, 'NCG', '2999-12-30 00:00:00'),
 ('C', 'H0003', '肝功能', 1, 'GGN', '2999-12-30 00:00:00'),
 ('D', 'J0002', '腹部B超', 1, 'FBBC', '2999-12-30 00:00:00'),
 ('E', 'L0002', '针灸', 1, 'ZJ', '2999-12-30 00:00:00'),
 ('E', 'L0003', '雾化吸入', 1, 'WHXR', '2999-12-30 00:00:00'),
 ('E', 'L0004', '换药', 1, 'HY', '2999-12-30 00:00:00');
INSERT OR IGNORE INTO hiscomm.SQD_Class (exam_class_code, Exam_class, PerFormBy) VALUES ('02', '超声', 'Y02');
INSERT OR IGNORE INTO hiscomm.SQD_Part_dict (exam_class_code, PartName) VALUES ('02', '腹部'), ('02', '甲状腺');

-- Order sheets (treatment, examination D, laboratory C by specimen) and drug templates.
INSERT OR IGNORE INTO outpdoctor.outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, SplitFlag, costs, sqd_type, Exam_class) VALUES
 (8110, '0101', '雾化治疗',   'WHZL',   '0101', 'zhangs', 2, 1, '0', 15, '', ''),
 (8111, 'Y02', '胸片检查',   'XPJC',   '0101', 'zhangs', 2, 1, '0', 60, 'D', '放射'),
 (8112, 'Y02', '腹部B超',    'FBBC',   '0101', 'zhangs', 2, 1, '0', 80, 'D', '超声'),
 (8113, 'Y01', '血常规检查', 'XCGJC',  '0101', 'zhangs', 2, 1, '0', 20, 'C', '血液'),
 (8114, 'Y01', '肝功能检查', 'GGNJC',  '0101', 'zhangs', 2, 1, '0', 45, 'C', '血液'),
 (8115, 'Y01', '尿常规检查', 'NCGJC',  '0101', 'zhangs', 2, 1, '0', 10, 'C', '尿液');
INSERT OR IGNORE INTO outpdoctor.outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, item_spec, item_amount) VALUES
 (8110, 1, 'L0003', '雾化吸入', 'E', '次', 1),
 (8111, 1, 'J0001', '胸部正位片', 'D', '次', 1),
 (8112, 1, 'J0002', '腹部B超', 'D', '次', 1),
 (8113, 1, 'H0001', '血常规', 'C', '次', 1),
 (8114, 1, 'H0003', '肝功能', 'C', '次', 1),
 (8115, 1, 'H0002', '尿常规', 'C', '次', 1);
INSERT OR IGNORE INTO outpdoctor.outp_pham_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, presc_type, memo) VALUES
 (8005, '', '降压方',     'JYF',    '0101', 'zhangs', 2, 1, '1', ''),
 (8006, '', '感冒成药方', 'GMCYF',  '0101', 'zhangs', 2, 1, '1', '');
INSERT OR IGNORE INTO outpdoctor.outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, item_spec, dosage, dos_units, frequency, usage, item_amount, package_units, PackSpec) VALUES
 (8005, 1, 'Y0004', '硝苯地平缓释片', 'A', '10mg*30片', '10', 'mg', '一日二次', '口服', '1', '盒', '10mg*30片'),
 (8006, 1, 'Y0101', '板蓝根颗粒', 'A', '10g*20袋', '10', 'g', '一日三次', '口服', '1', '盒', '10g*20袋'),
 (8006, 2, 'Y0103', '感冒清热颗粒', 'A', '12g*10袋', '12', 'g', '一日二次', '口服', '1', '盒', '12g*10袋');

-- The order-sheet counter hands out numbers above these sheets' ids.
UPDATE outpdoctor.sequence_numbers SET next_value = 8121 WHERE seq_name = '' AND next_value < 8121;

-- Record templates: property 1 the whole hospital, 2 the department.
INSERT INTO outpdoctor.outp_mr_model (model_code, model_name, dept_code, creater, login_id, property, patiend_talk, exam_see, exam_result, diagnosis_code, diagnosis_code2, diagnosis, other, dispose, input_code, jws, gms, xbs, jiany, memo)
SELECT 'GMBL', '感冒病历', '0101', '张三', 'zhangs', 1, '发热、咳嗽2天', '咽部充血，双肺呼吸音清', '', 'J06.9', 'J06.900', '急性上呼吸道感染', '', '对症治疗，多饮水', 'GMBL', '无', '无', '2天前受凉后出现发热，体温最高38.5℃，伴咳嗽', '注意休息', ''
WHERE NOT EXISTS (SELECT 1 FROM outpdoctor.outp_mr_model WHERE model_code = 'GMBL');
INSERT INTO outpdoctor.outp_mr_model (model_code, model_name, dept_code, creater, login_id, property, patiend_talk, exam_see, exam_result, diagnosis_code, diagnosis_code2, diagnosis, other, dispose, input_code, jws, gms, xbs, jiany, memo)
SELECT 'GXYFZ', '高血压复诊', '0101', '张三', 'zhangs', 2, '头晕1周', '血压150/95mmHg，心率78次/分', '', 'I10', 'I10.X00', '高血压', '', '继续降压治疗，监测血压', 'GXYFZ', '高血压病史5年', '无', '近1周头晕，自测血压偏高', '低盐饮食', ''
WHERE NOT EXISTS (SELECT 1 FROM outpdoctor.outp_mr_model WHERE model_code = 'GXYFZ');

-- A charged visit of an earlier day: 张建国's receipt from the cashier 301, paid partly by the
-- insurance and partly in cash with change, for two drugs, a laboratory test, an X-ray and an
-- infusion (the receipt window of the receipt query and the statistics show it).
INSERT OR IGNORE INTO outpbill.OUTP_RCPT_MASTER (Rcpt_No, Patient_Id, name, name_phonetic, sex, age, inentity, charge_type, unit_in_contract, visit_date, total_costs, total_charges, operator, charge_flag, State_Flag) VALUES
 ('301000001', '900003', '张建国', 'ZHANG JIAN GUO', '男', '65', '', '医保', '示范公司', '2024-06-03 09:30:00', 136.0, 136.0, '301', '0', 0);
INSERT INTO outpbill.outp_payments_money (rcpt_no, money_type, payment_no, payment_amount, refunded_amount)
SELECT * FROM (VALUES ('301000001', '医保', 1, 100.0, 0.0), ('301000001', '现金', 2, 50.0, 14.0)) AS v
WHERE NOT EXISTS (SELECT 1 FROM outpbill.outp_payments_money WHERE rcpt_no = '301000001');
INSERT OR IGNORE INTO outpbill.outp_charge_detail (visit_date, visit_no, rcpt_no, rcpt_sno, item_class, rcpt_class, rcpt_on_inp_class, class_on_reckoning, item_code, item_name, item_spec, batch_no, package_spec, package_unit, repetition, performed_by, amount, price, units, order_dept, order_doctor, perform_by, costs, charges, perform_stat, presc_type, subj_code, package, Dosage, Frequency) VALUES
 ('2024-06-03 09:30:00', '1', '301000001', 1, 'A', 'A', 'A', 'A', 'Y0004', '硝苯地平缓释片【一日一次】', '10mg*30片', '20250301', '30', '盒', 1, '0201', 60, 0.5, '片', '0101', '张三', '0201', 30.0, 30.0, '0', 1, 'A', '10mg*30片', 10, '一日一次'),
 ('2024-06-03 09:30:00', '1', '301000001', 2, 'A', 'A', 'A', 'A', 'Y0002', '布洛芬缓释胶囊【一日二次】', '0.3g*20粒', '20250301', '20', '盒', 1, '0201', 20, 0.9, '粒', '0101', '张三', '0201', 18.0, 18.0, '0', 1, 'A', '0.3g*20粒', 0.3, '一日二次'),
 ('2024-06-03 09:30:00', '1', '301000001', 3, 'C', 'C', 'C', 'C', 'H0001', '血常规', '次', '', '1', '次', 1, 'Y01', 1, 20.0, '次', '0101', '张三', 'Y01', 20.0, 20.0, '0', 0, 'C', '次', 1, ''),
 ('2024-06-03 09:30:00', '1', '301000001', 4, 'D', 'D', 'D', 'D', 'J0001', '胸部正位片', '次', '', '1', '次', 1, 'Y02', 1, 60.0, '次', '0101', '张三', 'Y02', 60.0, 60.0, '0', 0, 'D', '次', 1, ''),
 ('2024-06-03 09:30:00', '1', '301000001', 5, 'E', 'E', 'E', 'E', 'L0001', '静脉输液', '次', '', '1', '次', 1, '0105', 1, 8.0, '次', '0101', '张三', '0105', 8.0, 8.0, '0', 0, 'E', '次', 1, '');

-- Follow-up: appointments that fell due long ago, and the members' responsible doctor.
INSERT OR IGNORE INTO member.member_master (cardNo, name, jkdano, ZrDoctor) VALUES
 ('K900003', '张建国', 'JK900003', '张三'),
 ('K900004', '刘芳', 'JK900004', '张三');
INSERT INTO outpdoctor.JB_GXY_SFJL (LSH, GRBJH, HCard_no, SFRQ, SFFS, SSY, SZY, YYRQ, YSQMMC, JLZT, DJRQ, DJRY)
SELECT 'zhangs20240501090000', 'JK900003', 'K900003', '2024-05-01 09:00:00', '门诊', '150', '95', '2024-06-01 00:00:00', '张三', 0, '2024-05-01 09:00:00', '张三'
WHERE NOT EXISTS (SELECT 1 FROM outpdoctor.JB_GXY_SFJL WHERE LSH = 'zhangs20240501090000');
INSERT INTO outpdoctor.JB_TNB_SFJL (LSH, GRBJH, HCard_no, SFRQ, SFFS, YYRQ, SFYS, JLZT, DJRQ, DJRY)
SELECT 'zhangs20240502090000', 'JK900004', 'K900004', '2024-05-02 09:00:00', '门诊', '2024-06-02 00:00:00', '张三', 0, '2024-05-02 09:00:00', '张三'
WHERE NOT EXISTS (SELECT 1 FROM outpdoctor.JB_TNB_SFJL WHERE LSH = 'zhangs20240502090000');
