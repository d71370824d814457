print(('a'):rep(3000):find('.-.-.-.-b'))
