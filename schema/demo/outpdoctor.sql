-- outpdoctor: demo hospital rows

INSERT OR IGNORE INTO presc_type (id, prescType, ordno) VALUES
 ('1', '普通处方', 1),
 ('2', '急诊处方', 2),
 ('3', '儿科处方', 3),
 ('4', '麻醉处方', 4),
 ('5', '精神处方', 5);
