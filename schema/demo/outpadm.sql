-- outpadm: demo hospital rows

INSERT OR IGNORE INTO Clinic_Type_Dict (Serial_No, Clinic_Type, input_code) VALUES
 (1, '普通号', 'PTH'),
 (2, '专家号', 'ZJH'),
 (3, '免费号', 'MFH');

INSERT OR IGNORE INTO Clinic_index (CLinic_id, Clinic_dept, Doctor, Clinic_Type, Doctor_Title) VALUES
 ('0101PT', '0101', '', '普通号', ''),
 ('0101ZJ', '0101', '张三', '专家号', '主任医师'),
 ('0102PT', '0102', '', '普通号', ''),
 ('0103PT', '0103', '', '普通号', ''),
 ('0104PT', '0104', '', '普通号', ''),
 ('0105PT', '0105', '', '普通号', '');
