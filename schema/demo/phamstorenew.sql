-- phamstorenew: demo hospital rows

INSERT OR IGNORE INTO pham_name_dict (pham_code, pham_name, std_indicator, input_code) VALUES
 ('Y0001', '阿莫西林胶囊', 1, 'AMXLJN'),
 ('Y0002', '布洛芬缓释胶囊', 1, 'BLFHSJN'),
 ('Y0003', '葡萄糖注射液', 1, 'PTTZSY'),
 ('Z0001', '黄芪', 1, 'HQ'),
 ('Z0002', '当归', 1, 'DG');

INSERT OR IGNORE INTO Pham_Basic_info (Pham_Code, Pham_Spec, pham_name, pham_form, dose_per_unit, dose_unit, toxi_property, MATERIAL_PROPERTY, iNoPresc_Drug, MediCare_Class) VALUES
 ('Y0001', '0.25g*24粒', '阿莫西林胶囊', '胶囊', 0.25, 'g', '0', '抗菌药', '0', '甲'),
 ('Y0002', '0.3g*20粒', '布洛芬缓释胶囊', '胶囊', 0.3, 'g', '0', '', '1', '乙'),
 ('Y0003', '5%*250ml', '葡萄糖注射液', '针剂', 250, 'ml', '0', '', '0', '甲'),
 ('Z0001', '克', '黄芪', '饮片', 1, 'g', '0', '', '0', '甲'),
 ('Z0002', '克', '当归', '饮片', 1, 'g', '0', '', '0', '甲');

INSERT OR IGNORE INTO pham_supplier_catalog (supplier_id, supplier, input_code) VALUES
 ('S001', '示范制药厂', 'SFZYC');

-- Stock: quantities in minimum units (capsules, bottles, grams).
INSERT OR IGNORE INTO pham_stock_table (storage, pham_code, pham_spec, batch_time, pham_unit, package_spec, package_unit, package_Amount, quantity, usable_quantity, Retail_Price, purchase_price, pr_rate, Batch_No, Expire_Date, supply_Ind, firm_id, location) VALUES
 ('0201', 'Y0001', '0.25g*24粒', '20240101', '粒', '24', '盒', 24, 2400, 2400, 0.5208, 0.4, 1.0, 'B240101', '2026-12-31 00:00:00', '1', 'S001', 'A-01'),
 ('0201', 'Y0002', '0.3g*20粒',  '20240101', '粒', '20', '盒', 20, 2000, 2000, 0.9, 0.7, 1.0, 'B240102', '2026-12-31 00:00:00', '1', 'S001', 'A-02'),
 ('0201', 'Y0003', '5%*250ml',   '20240101', '瓶', '1',  '瓶', 1, 500, 500, 3.2, 2.5, 1.0, 'B240103', '2026-12-31 00:00:00', '1', 'S001', 'B-01'),
 ('0202', 'Z0001', '克', '20240101', '克', '1', '克', 1, 50000, 50000, 0.12, 0.08, 1.0, 'B240104', '2026-12-31 00:00:00', '1', 'S001', 'Z-01'),
 ('0202', 'Z0002', '克', '20240101', '克', '1', '克', 1, 50000, 50000, 0.2, 0.15, 1.0, 'B240105', '2026-12-31 00:00:00', '1', 'S001', 'Z-02');
