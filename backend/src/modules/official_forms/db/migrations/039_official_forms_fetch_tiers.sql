-- The CAT return (IT38) is filed online on ROS, like the stamp duty return:
-- no download, the built-in layout is a preparation pack.

UPDATE official_forms
SET fetch_tier = 'link',
    fetch_url = NULL,
    source_url = 'https://www.revenue.ie/en/gains-gifts-and-inheritance/filing-a-capital-acquisitions-tax-return/index.aspx',
    version_label = 'ROS IT38 prep pack (file on ROS)'
WHERE short_code = 'IT38';
