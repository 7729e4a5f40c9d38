-- outpdoctor: demo hospital rows

INSERT OR IGNORE INTO presc_type (id, prescType, ordno) VALUES
 ('1', '普通处方', 1),
 ('2', '急诊处方', 2),
 ('3', '儿科处方', 3),
 ('4', '麻醉处方', 4),
 ('5', '精神处方', 5);

-- Drug templates and order sheets of every scope: private (isshare 0), shared with the
-- department in orderby (1), shared with the hospital (2), and a disabled one.
INSERT OR IGNORE INTO outp_pham_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, presc_type, memo) VALUES
 (8001, '', '感冒方',     'GMF',  '0101', 'zhangs', 0, 1, '1', ''),
 (8002, '', '退热方',     'TRF',  '0101', 'zhangs', 1, 1, '1', ''),
 (8003, '', '补气养血方', 'BQYXF', '0104', 'zhaol',  2, 1, '1', '水煎服，每日一剂'),
 (8004, '', '旧感冒方',   'JGMF', '0101', 'zhangs', 0, 0, '1', '');
INSERT OR IGNORE INTO outp_pham_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, item_spec, dosage, dos_units, frequency, usage, item_amount, package_units, PackSpec) VALUES
 (8001, 1, 'Y0001', '阿莫西林胶囊',   'A', '0.25g*24粒', '0.5', 'g', '一日三次', '口服', '1', '盒', '0.25g*24粒'),
 (8001, 2, 'Y0002', '布洛芬缓释胶囊', 'A', '0.3g*20粒',  '0.3', 'g', '一日二次', '口服', '1', '盒', '0.3g*20粒'),
 (8002, 1, 'Y0002', '布洛芬缓释胶囊', 'A', '0.3g*20粒',  '0.3', 'g', '必要时',   '口服', '1', '盒', '0.3g*20粒'),
 (8003, 1, 'Z0001', '黄芪', 'B', '克', '30', '克', '一日二次', '口服', '210', '克', ''),
 (8003, 2, 'Z0002', '当归', 'B', '克', '10', '克', '一日二次', '口服', '70',  '克', ''),
 (8004, 1, 'Y0001', '阿莫西林胶囊',   'A', '0.25g*24粒', '0.5', 'g', '一日三次', '口服', '2', '盒', '0.25g*24粒');
INSERT OR IGNORE INTO outp_sheet_master (lab_sheet_id, performed_by, sheet_name, Input, orderby, operator, isshare, isuse, SplitFlag, costs, sqd_type, Exam_class) VALUES
 (8101, '0105', '输液治疗', 'SYZL', '0101', 'zhangs', 0, 1, '0', 11.2, '', ''),
 (8102, '0302', '胸片检查', 'XPJC', '0101', 'zhangs', 1, 1, '0', 60, 'D', '放射'),
 (8103, '0104', '针灸理疗', 'ZJLL', '0104', 'zhaol',  2, 1, '1', 60, '', ''),
 (8104, '0105', '旧输液',   'JSY',  '0101', 'zhangs', 0, 0, '0', 8, '', '');
INSERT OR IGNORE INTO outp_sheet_items (lab_sheet_id, lab_item_no, lab_item_code, lab_item_name, item_class, item_spec, item_amount) VALUES
 (8101, 1, 'L0001', '静脉输液',     'E', '次',        1),
 (8101, 2, 'Y0003', '葡萄糖注射液', 'A', '5%*250ml',  1),
 (8102, 1, 'J0001', '胸部正位片',   'D', '次',        1),
 (8103, 1, 'L0002', '针灸',         'E', '次',        2),
 (8104, 1, 'L0001', '静脉输液',     'E', '次',        1);
-- The template counters hand out numbers above the demo's ids.
INSERT OR IGNORE INTO sequence_numbers (seq_name, next_value) VALUES ('2', 8011), ('', 8111);
