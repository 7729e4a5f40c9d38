-- lab_db demo rows: two rules, and today's samples of two outpatients of 内科 (0101), one of
-- them critical (血钾 7.2, within the rule 6.5 to 9.9), the other normal. Dated the day the
-- demo is made.

INSERT OR IGNORE INTO UT_DICT_Items (Item_Code, item_name) VALUES ('K', '血钾'), ('GLU', '血糖');

INSERT INTO UT_System_config_info (Kind, String_1, String_2, String_3, Number_1, Number_2)
SELECT 'comm_result_warn', 'MZ', 'K', '', 6.5, 9.9
WHERE NOT EXISTS (SELECT 1 FROM UT_System_config_info WHERE Kind = 'comm_result_warn' AND String_2 = 'K');
INSERT INTO UT_System_config_info (Kind, String_1, String_2, String_3, Number_1, Number_2)
SELECT 'comm_result_warn', 'MZ', 'GLU', '', 25, 60
WHERE NOT EXISTS (SELECT 1 FROM UT_System_config_info WHERE Kind = 'comm_result_warn' AND String_2 = 'GLU');

INSERT OR IGNORE INTO UT_Check_Patient (ybh, Date_test, Patient_Code, Name, sex, age, age_flag, kind, clinic_zd,
    Patient_Kind, date_report, require_doctor, require_bm, bed_no, reporter, checker)
VALUES ('MZ0001', date('now', 'localtime') || ' 08:30:00', 'P0001', '王小明', 1, 45, '岁', '门诊', '高血压',
        1, date('now', 'localtime') || ' 09:10:00', '张三', '0101', NULL, '检验员', '审核员'),
       ('MZ0002', date('now', 'localtime') || ' 08:40:00', 'P0002', '李小红', 2, 32, '岁', '门诊', '体检',
        1, date('now', 'localtime') || ' 09:20:00', '张三', '0101', NULL, '检验员', '审核员');

INSERT OR IGNORE INTO UT_Check_Result (Test_Date, YBH, Item_Code, Test_Value, Text_range, Text_Danwei, Out_Order)
VALUES (date('now', 'localtime') || ' 08:30:00', 'MZ0001', 'K', '7.2', '3.5-5.5', 'mmol/L', 1),
       (date('now', 'localtime') || ' 08:40:00', 'MZ0002', 'K', '4.1', '3.5-5.5', 'mmol/L', 1);

INSERT INTO ut_system_message (date_send, ybh, flag_level)
SELECT date('now', 'localtime') || ' 08:30:00', 'MZ0001', '2'
WHERE NOT EXISTS (SELECT 1 FROM ut_system_message WHERE ybh = 'MZ0001' AND date_send = date('now', 'localtime') || ' 08:30:00');
