local s = string.rep('a', 400000)
local p = string.rep('a?', 400000)
print(string.find(s, p))
