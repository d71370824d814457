local ok, err = pcall(error, {code = 1})
local co = coroutine and coroutine.create(function() return 1 end)
local mt = setmetatable({}, {__index = function(t, k) return k .. "!" end})
local parts = {}
load(function() local p = table.remove(parts) return p end)
print(ok, err, mt.x, string.byte("A"), string.char(66), unpack({1, 2}))
assert(type(nil) == "nil")
