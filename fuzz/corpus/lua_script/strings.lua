local s = string.rep("ab", 20) .. "%d"
local t = {}
for w in string.gmatch("one two three", "%a+") do t[#t + 1] = w:upper() end
local n = select("#", string.find(s, "(a)(b)", 3))
s = string.gsub(s, "(%w+)", "<%1>")
s = string.format("%5.2f %q %s", math.pi, s, tostring(n))
table.sort(t, function(a, b) return a > b end)
local f = loadstring("return " .. #t)
result = f() + math.floor(3.7) + (tonumber("0x10") or 0)
